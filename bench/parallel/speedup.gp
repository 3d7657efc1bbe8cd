# The speed-up of one job over one process, against the number of worker
# processes, local and across the servers, beside the ideal (as many times as
# there are workers).
#   gnuplot -e "local='...'; chunk1='...'; share='...'; out='bench/parallel.png'" bench/parallel/speedup.gp
set terminal pngcairo size 640, 420 font "DejaVu Sans,9" noenhanced
set output out
set xrange [0:9]
set yrange [0:9]
set xtics 1
set ytics 1
set grid
set key top left Left reverse box opaque
set xlabel "worker processes"
set ylabel "speed-up over one process"
set title "bench/parallel: one job of 1.28e8 draws"
plot x with lines dt 2 lc rgb "black" title "ideal", \
     local using 1:2 with linespoints pt 7 lc rgb "#1f77b4" title "local workers (parcellfun)", \
     share using 1:2 with linespoints pt 5 lc rgb "#ff7f0e" title "4 servers, each one call of its share (netcellfun)", \
     chunk1 using 1:2 with linespoints pt 9 lc rgb "#2ca02c" title "4 servers, one task a call (ChunkSize 1, the default)"
