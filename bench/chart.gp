# Every ratio of one `make bench` run against its peer, one row per call and
# peer: a bar from 1 (the peer's time) to the ratio on a logarithmic axis,
# one colour per regime; bars to the left of 1 are where the toolbox wins.
#   gnuplot -e "data='build/bench/chart.dat'; rows=N; out='bench/figures.png'" bench/chart.gp
set terminal pngcairo size 1400, (120 + 18 * rows) font "DejaVu Sans,9" noenhanced
set output out
set datafile separator "\t"
set datafile missing "NaN"
set logscale x
set xrange [0.0005:10]
set yrange [0.3:rows + 0.7]
set xtics ("0.001" 0.001, "0.01" 0.01, "0.1" 0.1, "0.25" 0.25, "0.5" 0.5, "1" 1, "2" 2, "5" 5)
set grid xtics
set lmargin 78
set tmargin 4
set bmargin 6
set key outside bottom center horizontal
set xlabel "our time / peer's time (log scale): left of 1 the toolbox is faster"
set title "make bench: every ratio against its peer"
set arrow from 1, graph 0 to 1, graph 1 nohead lw 2 lc rgb "black"
set label "peer's time" at 1, graph 1 offset 0.5, 0.8 left
h = 0.26  # rows of the three regimes, above and below the label
w = 0.12  # half the height of a bar
bar(r) = 1 < r ? 1 : r
end(r) = 1 < r ? r : 1
plot data using (1):1:ytic(2) with points pt 0 ps 0 notitle, \
     data using (1):($1 + h):(bar($3)):(end($3)):($1 + h - w):($1 + h + w) \
       with boxxyerror fs solid 0.8 noborder lc rgb "#1f77b4" title "reused memory", \
     data using (1):1:(bar($4)):(end($4)):($1 - w):($1 + w) \
       with boxxyerror fs solid 0.8 noborder lc rgb "#ff7f0e" title "fresh pages", \
     data using (1):($1 - h):(bar($5)):(end($5)):($1 - h - w):($1 - h + w) \
       with boxxyerror fs solid 0.8 noborder lc rgb "#2ca02c" title "compute (preallocated buffers)"
