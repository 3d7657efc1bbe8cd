#!/bin/sh
# bin/mexext of the stand-in MATLAB root: the file extension of its modules.
echo @MEXEXT@
