#!/usr/bin/env bash
# The work of bench_capability_fit done by R, vectorised, on 1,000,000 values: fit, process
# limits (0.135 % and 99.865 % points) and the fit measure (squared correlation of F at
# the sorted values with the plotting positions), medians of several runs. A measurement
# tool only (Debian: r-base-core), never needed to build or run the program.
#   bench/capability_fit_anchors.sh
set -euo pipefail

echo "R $(Rscript -e 'cat(paste(R.version$major, R.version$minor, sep = "."))'):"
Rscript - <<'R'
set.seed(20261213)
n <- 1e6
xn <- rnorm(n, 10, 2)
xw <- rweibull(n, 1.8, 3)
xg <- rgamma(n, 4, 2)
pp <- ((1:n) - 0.3) / (n + 0.4)
p <- c(0.00135, 0.99865)
med <- function(k, f) {
  t <- replicate(k, system.time(f())[c("elapsed", "user.self", "sys.self")])
  c(median(t[1, ]), median(t[2, ] + t[3, ]))
}
out <- function(label, t) cat(sprintf("  %-30s %.3f s elapsed  %.3f s CPU\n", label, t[1], t[2]))
normal <- function() {
  m <- mean(xn); s <- sd(xn); lim <- m + c(-3, 3) * s
  xs <- sort(xn); cor(pnorm(xs, m, s), pp)^2
}
weibull <- function() {
  xs <- sort(xw); lx <- log(pmax(xs, 0)); lx[xs <= 0] <- 0
  ly <- log(-log(1 - pp)); b <- cov(lx, ly) / var(lx); eta <- exp(-(mean(ly) - b * mean(lx)) / b)
  lim <- qweibull(p, b, eta); cor(pweibull(xs, b, eta), pp)^2
}
gamma <- function() {
  m <- mean(xg); s <- sd(xg); lam <- m / s^2; nu <- m * lam
  lim <- qgamma(p, nu, lam); xs <- sort(xg); cor(pgamma(xs, nu, lam), pp)^2
}
out("Normal (vectorised)", med(5, normal))
out("Weibull (vectorised)", med(5, weibull))
out("Gamma (vectorised)", med(5, gamma))
R
