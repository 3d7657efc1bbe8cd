## Inside Octave, the BLAS that fwdsubst and backsubst reach is the 64-bit
## OpenBLAS, although Octave's own BLAS, loaded first, defines dtrsm_ too and
## reads its integers in 32 bits.

%!test
%! x = fwdsubst (3, 5);  # the module opens the library at its first solve
%! p = blas64_probe ();
%! assert (! isempty (strfind (p.bound_file, "openblas64")), p.bound_file);
%! assert (! isempty (strfind (p.bound_config, "USE64BITINT")), p.bound_config);
%! assert (p.bound_reads_64);
%! ## What a plain import would have bound to: Octave's BLAS, another file,
%! ## with 32-bit integers.
%! assert (! strcmp (p.global_file, p.bound_file));
%! assert (! p.global_reads_64);
%! printf ("Octave's BLAS (%s): %s\nthe solves' BLAS: %s\n  %s\n", version ("-blas"), ...
%!         p.global_file, p.bound_file, p.bound_config);

%!test
%! ## The library's own names stay out of the global scope.
%! x = backsubst (3, 5);
%! p = blas64_probe ();
%! assert (! strcmp (p.global_file, p.bound_file));
