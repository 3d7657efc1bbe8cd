# Each command against its host peer at a glance, one row per command: a bar
# from 1 (the peer's time) to the command's median ratio on a logarithmic
# axis, one bar per regime of whole calls, its value beside it; bars to the
# left of 1 are where the toolbox is faster.
#   gnuplot -e "data='build/bench/glance.dat'; rows=N; out='bench/glance.png'" bench/glance.gp
set terminal pngcairo size 1000, (120 + 42 * rows) font "DejaVu Sans,10" noenhanced
set output out
set datafile separator "\t"
set datafile missing "NaN"
set logscale x
set xrange [0.01:2]
set yrange [0.4:rows + 0.6]
set xtics ("0.01" 0.01, "0.03" 0.03, "0.1" 0.1, "0.3" 0.3, "0.5" 0.5, "1.0" 1, "2" 2)
set grid xtics
set lmargin 48
set bmargin 5
set key outside bottom center horizontal
set xlabel "our time / the peer's time (log scale): left of 1.0 the toolbox is faster"
set title "make bench: each command against its host peer, whole calls" offset 0, 1
set arrow from 1, graph 0 to 1, graph 1 nohead lw 2 lc rgb "black"
set label "1.0 = the peer's time" at 1, graph 1 offset 0, 0.8 center
h = 0.18  # rows of the two regimes, above and below the label
w = 0.15  # half the height of a bar
bar(r) = 1 < r ? 1 : r
end(r) = 1 < r ? r : 1
plot data using (1):1:ytic(2) with points pt 0 ps 0 notitle, \
     data using (1):($1 + h):(bar($3)):(end($3)):($1 + h - w):($1 + h + w) \
       with boxxyerror fs solid 0.8 noborder lc rgb "#1f77b4" title "reused memory", \
     data using 3:($1 + h):(sprintf("%.2g", $3)) with labels right offset -0.5, 0 notitle, \
     data using (1):($1 - h):(bar($4)):(end($4)):($1 - h - w):($1 - h + w) \
       with boxxyerror fs solid 0.8 noborder lc rgb "#ff7f0e" title "fresh pages", \
     data using 4:($1 - h):(sprintf("%.2g", $4)) with labels right offset -0.5, 0 notitle
