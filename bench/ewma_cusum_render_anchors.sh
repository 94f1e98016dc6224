#!/usr/bin/env bash
# The drawing of bench_ewma_cusum_render done by R: 100,000 N(10, 2) individuals shifted by
# one sigma after point 80,000, the EWMA (lambda 0.2, L 3, exact limits) and the tabular
# CUSUM (k 0.5, h 5) drawn as lines and points with their limits into a 1600 x 1000 PNG
# with png() (medians of 5 runs, the statistic computed beforehand). A measurement tool
# only (Debian: r-base-core), never needed to build or run the program.
#   bench/ewma_cusum_render_anchors.sh
set -euo pipefail

echo "R $(Rscript -e 'cat(paste(R.version$major, R.version$minor, sep = "."))'):"
Rscript - <<'R'
set.seed(20261214)
x <- rnorm(1e5, 10, 2) + ifelse(seq_len(1e5) > 80000, 2, 0)
mu <- mean(x); s <- mean(abs(diff(x))) / 1.12838
i <- seq_along(x)
z <- stats::filter(0.2 * x, 0.8, method = "recursive", init = mu)
u <- mu + 3 * s * sqrt(0.2 / 1.8 * (1 - 0.8^(2 * i))); l <- 2 * mu - u
K <- 0.5 * s; H <- 5 * s
cp <- numeric(length(x)); cm <- cp; a <- 0; b <- 0
for (j in i) { a <- max(0, x[j] - mu - K + a); b <- max(0, mu - K - x[j] + b); cp[j] <- a; cm[j] <- b }
f <- tempfile(fileext = ".png")
med <- function(n, g) median(replicate(n, system.time(g())[["elapsed"]]))
ewma <- function() {
  png(f, 1600, 1000)
  plot(i, z, type = "l", col = "blue", ylim = range(z, u, l), xlab = "Point", ylab = "EWMA")
  points(i, z, pch = 19, cex = 0.6, col = ifelse(z > u | z < l, "red", "blue"))
  lines(i, u, col = "red"); lines(i, l, col = "red"); abline(h = mu, col = "green")
  dev.off()
}
cusum <- function() {
  png(f, 1600, 1000)
  plot(i, cp, type = "l", col = "blue", ylim = range(cp, -cm, H, -H), xlab = "Point",
       ylab = "Cumulative Sum")
  lines(i, -cm, col = "blue", lty = 2)
  points(i, cp, pch = 19, cex = 0.6, col = ifelse(cp > H, "red", "blue"))
  points(i, -cm, pch = 19, cex = 0.6, col = ifelse(cm > H, "red", "blue"))
  abline(h = c(H, -H), col = "red"); abline(h = 0, col = "green")
  dev.off()
}
cat(sprintf("EWMA chart to PNG, png():   %.3f s\n", med(5, ewma)))
cat(sprintf("CUSUM chart to PNG, png():  %.3f s\n", med(5, cusum)))
R
