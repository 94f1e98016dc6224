#!/usr/bin/env bash
# The work of bench_autocorrelation done by R on 1,000,000 values of an AR(1) series
# (phi 0.5): acf(lag.max = 100) (one overall mean, divisor n), and the per-lag Pearson r
# the program prints, cor(x[-(1:j)], x[1:(n-j)]) for j = 1..100. Median of five runs,
# elapsed and CPU seconds. Run it beside the benchmark (the machine's load moves both).
# A measurement tool only (Debian: r-base-core), never needed to build or run the program.
#   bench/autocorrelation_anchors.sh
set -euo pipefail
Rscript - <<'R'
set.seed(20261213)
x <- as.numeric(100 + arima.sim(list(ar = 0.5), n = 1e6))
n <- length(x)
time <- function(label, f) {
  t <- replicate(5, system.time(f())[c("elapsed", "user.self", "sys.self")])
  cat(sprintf("R %s.%s: %-40s %.3f s elapsed, %.3f s CPU (median of 5)\n", R.version$major,
              R.version$minor, label, median(t[1, ]), median(t[2, ] + t[3, ])))
}
time("acf(lag.max = 100, plot = FALSE)", function() acf(x, lag.max = 100, plot = FALSE))
time("cor(x[-(1:j)], x[1:(n-j)]), j = 1..100",
     function() sapply(1:100, function(j) cor(x[-(1:j)], x[1:(n - j)])))
R
