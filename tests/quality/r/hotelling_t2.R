# Reference values of the Hotelling T² chart by hand in base R (solve(cov), mahalanobis,
# qbeta, qf). Rscript tests/quality/r/hotelling_t2.R
options(digits = 15)
a <- 0.0027
# Individuals: R's trees (31 x 3), every observation its own reference (phase I).
x <- as.matrix(trees); m <- nrow(x); p <- ncol(x)
t2 <- mahalanobis(x, colMeans(x), cov(x))
ucl1 <- (m - 1)^2 / m * qbeta(1 - a, p / 2, (m - p - 1) / 2)
ucl2 <- p * (m + 1) * (m - 1) / (m * (m - p)) * qf(1 - a, p, m - p)
print(c(ucl1 = ucl1, ucl2 = ucl2)); print(t2); print(which(t2 > ucl1))
# The decomposition of the largest T2 (point 31): each variable's unconditional term and its
# term given the others.
k <- 31; d <- x[k, ] - colMeans(x); S <- cov(x)
print(d^2 / diag(S))
print(sapply(1:p, function(j) t2[k] - mahalanobis(x[k, -j], colMeans(x)[-j], S[-j, -j])))
print(c(uncond = (m + 1) / m * qf(1 - a, 1, m - 1),
        cond = (m + 1) * (m - 1) / (m * (m - p)) * qf(1 - a, 1, m - p)))
# Phase II: the first 20 trees are the reference; all 31 charted against their estimates.
r <- x[1:20, ]; mr <- 20
t2b <- mahalanobis(x, colMeans(r), cov(r))
print(c(ucl1 = (mr - 1)^2 / mr * qbeta(1 - a, p / 2, (mr - p - 1) / 2),
        ucl2 = p * (mr + 1) * (mr - 1) / (mr * (mr - p)) * qf(1 - a, p, mr - p)))
print(t2b)
# Subgroups: iris setosa's first three measurements in 10 subgroups of 5.
y <- as.matrix(iris[1:50, 1:3]); n <- 5; g <- rep(1:10, each = n); msub <- 10
means <- rowsum(y, g) / n
Sp <- Reduce(`+`, lapply(1:msub, function(i) cov(y[g == i, ]))) / msub
t2s <- n * mahalanobis(means, colMeans(means), Sp)
df2 <- msub * n - msub - p + 1
print(c(ucl1 = p * (msub - 1) * (n - 1) / df2 * qf(1 - a, p, df2),
        ucl2 = p * (msub + 1) * (n - 1) / df2 * qf(1 - a, p, df2)))
print(t2s)
# The decomposition of phase II point 26 against the reference's estimates, and the terms'
# critical values for 20 reference trees.
k <- 26; d <- x[k, ] - colMeans(r); S <- cov(r)
print(d^2 / diag(S))
print(sapply(1:p, function(j) t2b[k] - mahalanobis(x[k, -j], colMeans(r)[-j], S[-j, -j])))
print(c(uncond = (mr + 1) / mr * qf(1 - a, 1, mr - 1),
        cond = (mr + 1) * (mr - 1) / (mr * (mr - p)) * qf(1 - a, 1, mr - p)))
