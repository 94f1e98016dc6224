#!/usr/bin/env bash
# The fits of bench_curve_fit done by R on 1,000,000 pairs (x uniform on [10, 100],
# y = 3 + 2x - 0.01x^2 + N(0, 5)), medians of several runs, elapsed and CPU seconds, to set
# beside the benchmark's numbers (run them side by side: the machine's load moves both). A
# measurement tool only (Debian: r-base-core), never needed to build or run the program.
#   bench/curve_fit_anchors.sh
set -euo pipefail

echo "R $(Rscript -e 'cat(paste(R.version$major, R.version$minor, sep = "."))'):"
Rscript - <<'R'
set.seed(20261213)
x <- runif(1e6, 10, 100)
y <- 3 + 2 * x - 0.01 * x^2 + rnorm(1e6, 0, 5)
med <- function(n, f) {
  t <- replicate(n, system.time(f())[c("elapsed", "user.self", "sys.self")])
  c(median(t[1, ]), median(t[2, ] + t[3, ]))
}
out <- function(label, t) cat(sprintf("  %-46s %.3f s elapsed  %.3f s CPU\n", label, t[1], t[2]))
out("summary(lm(y ~ x))$r.squared", med(5, function() summary(lm(y ~ x))$r.squared))
out("summary(lm(y ~ poly(x, 5, raw = TRUE)))$r.sq.", med(5, function()
  summary(lm(y ~ poly(x, 5, raw = TRUE)))$r.squared))
X1 <- cbind(1, x)
X5 <- cbind(1, x, x^2, x^3, x^4, x^5)
out("lm.fit(cbind(1, x), y)", med(5, function() lm.fit(X1, y)))
out("lm.fit(cbind(1, x, ..., x^5), y)", med(5, function() lm.fit(X5, y)))
R
