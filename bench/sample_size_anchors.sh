#!/usr/bin/env bash
# The work of bench_sample_size done by R: solving n with power.t.test (the t page's
# defaults), pwr.anova.test at the defaults and at delta/sigma 0.005 (k 4), and the ANOVA
# power at n 1,133,720 with pf/qf; median of 5 timings of 100 repetitions each, per call.
# A measurement tool only (Debian: r-base-core, r-cran-pwr), never needed to build or run
# the program.
#   bench/sample_size_anchors.sh
set -euo pipefail
Rscript - <<'R'
suppressMessages(library(pwr))
time_ms <- function(f) {
  t <- replicate(5, system.time(for (i in 1:100) f())[["elapsed"]])
  1000 * median(t) / 100
}
pw <- function(n) pf(qf(0.95, 3, (n - 1) * 4), 3, (n - 1) * 4, ncp = n * 0.005^2 / 2,
                     lower.tail = FALSE)
cat(sprintf("R %s.%s (median of 5, per call):\n", R.version$major, R.version$minor))
cat(sprintf("  power.t.test(delta = 1, power = 0.9, strict = TRUE)   %.3f ms\n",
            time_ms(function() power.t.test(delta = 1, power = 0.9, strict = TRUE))))
cat(sprintf("  pwr.anova.test(k = 4, f = 1/sqrt(8), power = 0.9)      %.3f ms\n",
            time_ms(function() pwr.anova.test(k = 4, f = 1 / sqrt(8), power = 0.9))))
cat(sprintf("  pwr.anova.test(k = 4, f = 0.005/sqrt(8), power = 0.9)  %.3f ms\n",
            time_ms(function() pwr.anova.test(k = 4, f = 0.005 / sqrt(8), power = 0.9))))
cat(sprintf("  pf/qf ANOVA power at n 1,133,720                       %.3f ms\n",
            time_ms(function() pw(1133720))))
R
