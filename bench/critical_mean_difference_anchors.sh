#!/usr/bin/env bash
# The anchors of bench_critical_mean_difference: R's qtukey (AS 190 based, inaccurate at
# small df) and SciPy's studentized_range.isf for the same Tukey points, median of 5.
# A measurement tool only (Debian: r-base-core, python3-scipy), never needed to build or
# run the program.
#   bench/critical_mean_difference_anchors.sh
set -euo pipefail
Rscript -e 't <- replicate(5, system.time(for (i in 1:100) qtukey(0.95, 4, 20))["elapsed"]);
  cat(sprintf("R qtukey(0.95, 4, 20): %.2f ms a call (median of 5)\n", 10 * median(t)))'
/usr/bin/python3 - <<'PY'
import statistics, time
from scipy.stats import studentized_range
def one():
    t = time.perf_counter(); studentized_range.isf(0.05, 4, 20); return time.perf_counter() - t
print("SciPy studentized_range.isf(0.05, 4, 20): %.1f ms a call (median of 5)"
      % (1000 * statistics.median(one() for _ in range(5))))
PY
