#!/usr/bin/env bash
# The work of bench_msa done by R: 100,000 items by 3 appraisers by 3 trials; per-item
# ranges (pmax/pmin) and means, the 15 comparisons (cor.test, Pitman-Morgan cor.test,
# t.test paired) of trials, ranges and means, EV, AV and %R&R; the ANOVA gauge R&R's sums by
# rowsum (R's fastest way) and aov's own time (bench_msa's BM_AnovaReport). Median of 5
# runs, elapsed and CPU seconds. Run it beside the
# benchmark (the machine's load moves both). A measurement tool only (Debian: r-base-core),
# never needed to build or run the program.
#   bench/msa_anchors.sh
set -euo pipefail
Rscript - <<'R'
set.seed(20261213)
n <- 1e5
p <- rnorm(n, 10, 0.5)
X <- lapply(c(0, 0.02, -0.01), function(b) sapply(1:3, function(k) p + b + rnorm(n, 0, 0.03)))
cmp <- function(x, y) list(cor.test(x, y)$p.value, cor.test(x + y, x - y)$p.value,
                           t.test(x, y, paired = TRUE)$p.value)
work <- function() {
  R <- lapply(X, function(m) pmax(m[, 1], m[, 2], m[, 3]) - pmin(m[, 1], m[, 2], m[, 3]))
  M <- lapply(X, function(m) (m[, 1] + m[, 2] + m[, 3]) / 3)
  for (m in X) { cmp(m[, 1], m[, 2]); cmp(m[, 1], m[, 3]); cmp(m[, 2], m[, 3]) }
  for (l in list(R, M)) { cmp(l[[1]], l[[2]]); cmp(l[[1]], l[[3]]); cmp(l[[2]], l[[3]]) }
  sE <- mean(unlist(R)) / 1.69257
  sAV <- diff(range(sapply(M, mean))) / 1.91
  c(sE, sAV, 6 * sqrt(sE^2 + sAV^2))
}
anova_rr <- function() {
  y <- c(sapply(X, identity)); part <- rep(1:n, 9); ap <- rep(1:3, each = 3 * n)
  cell <- rowsum(y, part + n * (ap - 1)); rowsum(y, part); rowsum(y, ap)
  sum((y - rep(cell / 3, each = 1)[part + n * (ap - 1)])^2)
}
# aov itself cannot fit 100,000 parts (its design matrix would be 900,000 x 300,002): its
# time on 200 parts is printed; it grows about as the cube of the parts (a QR of that
# matrix): 78 s on 1,000 parts on this machine.
aov_small <- function() {
  m <- 200; y <- c(sapply(X, function(x) x[1:m, ])); part <- factor(rep(1:m, 9))
  ap <- factor(rep(1:3, each = 3 * m)); summary(aov(y ~ part * ap))
}
t <- replicate(5, system.time(work())[c("elapsed", "user.self", "sys.self")])
a <- replicate(3, system.time(anova_rr())[c("elapsed", "user.self", "sys.self")])
s <- replicate(3, system.time(aov_small())[c("elapsed", "user.self", "sys.self")])
v <- sprintf("R %s.%s", R.version$major, R.version$minor)
cat(sprintf("%s: ranges, means, 15 comparisons, EV/AV: %.3f s elapsed, %.3f s CPU (median of 5)\n", v, median(t[1, ]), median(t[2, ] + t[3, ])))
cat(sprintf("%s: ANOVA gauge R&R sums by rowsum: %.3f s elapsed, %.3f s CPU (median of 3)\n", v, median(a[1, ]), median(a[2, ] + a[3, ])))
cat(sprintf("%s: aov(y ~ part * ap) on 200 parts: %.3f s elapsed (median of 3)\n", v, median(s[1, ])))
R
