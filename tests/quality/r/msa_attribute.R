# Reference values of the all-trials attribute agreement (tests/quality/msa_attribute_test.cpp
# and the golden case all-trials-ok-standard), R 4.2.2, run from
# tests/golden/measurement-systems-analysis. Fleiss' kappa by its published formulas (Fleiss
# 1971; the standard errors under no agreement of Fleiss, Nee and Landis 1979).
d <- read.delim("ratings.sorvel")
fleiss <- function(m) {
  n <- nrow(m); r <- ncol(m); cats <- sort(unique(c(m)))
  cnt <- sapply(cats, function(k) rowSums(m == k))
  p <- colSums(cnt) / (n * r); q <- 1 - p
  kj <- 1 - colSums(cnt * (r - cnt)) / (n * r * (r - 1) * p * q)
  se <- sqrt(2 / (n * r * (r - 1)))
  Pbar <- sum(cnt * (cnt - 1)) / (n * r * (r - 1)); Pe <- sum(p^2)
  k <- (Pbar - Pe) / (1 - Pe)
  sek <- sqrt(2) / (sum(p * q) * sqrt(n * r * (r - 1))) * sqrt(sum(p * q)^2 - sum(p * q * (q - p)))
  rbind(cbind(kappa = kj, se = se, z = kj / se), overall = c(k, sek, k / sek))
}
print(fleiss(as.matrix(d[, c("P1", "P2")])), digits = 10)
print(fleiss(as.matrix(d[, 1:6])), digits = 10)
m <- function(x) sum(apply(x, 1, function(v) length(unique(v)) == 1))
cat("P within matched", m(d[, 1:2]), "; all six", m(d[, 1:6]), "\n")
print(binom.test(12, 15)$conf.int, digits = 10)
print(binom.test(7, 15)$conf.int, digits = 10)
# Kendall's W with the tie correction (ordinal ratings), by its formula.
kendallW <- function(m) {
  n <- nrow(m); k <- ncol(m); R <- rowSums(apply(m, 2, rank))
  Tj <- sum(apply(m, 2, function(x) sum(table(x)^3 - table(x))))
  W <- 12 * sum((R - mean(R))^2) / (k^2 * (n^3 - n) - k * Tj)
  c(W = W, chisq = k * (n - 1) * W, p = pchisq(k * (n - 1) * W, n - 1, lower.tail = FALSE))
}
print(kendallW(as.matrix(d[, c("P1", "P2")])), digits = 10)
print(kendallW(as.matrix(d[, 1:6])), digits = 10)
# Kendall's tau-b of each appraiser's ratings (both trials stacked) and of all six trials
# against the standard; the normal approximation corrected for ties.
tau <- function(cols) {
  x <- unlist(d[, cols]); y <- rep(d$True, length(cols))
  ct <- suppressWarnings(cor.test(x, y, method = "kendall", exact = FALSE))
  c(tau = unname(ct$estimate), z = unname(ct$statistic), p = ct$p.value)
}
print(tau(c("P1", "P2")), digits = 10)
print(tau(1:6), digits = 10)
