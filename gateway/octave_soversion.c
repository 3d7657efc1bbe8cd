/* The soversion of Octave's C interface that the module was built against,
   which Octave reads before it loads a MEX file (only those Octaves that ask
   for it get this file; cmake/octave_mex.cmake). */
__attribute__((visibility("default"))) const int __octave_mex_soversion__ = TOOLBOX_OCTAVE_MEX_SOVERSION;
