# Reference values of tests/quality/msa_nominal_test.cpp (R 4.2, vcd 1.4).
# Rscript tests/quality/r/msa_nominal.R
suppressMessages(library(vcd))
options(digits = 17)
# Two raters: vcd::Kappa of the table of the items both rated (leaving out `excl`), or of
# the 2 x 2 table of category x against the others.
two <- function(a, b, x = NULL, excl = NULL) {
  keep <- !is.na(a) & !is.na(b)
  if (!is.null(excl)) keep <- keep & a != excl & b != excl
  a <- a[keep]; b <- b[keep]
  if (!is.null(x)) { a <- factor(a == x, c(TRUE, FALSE)); b <- factor(b == x, c(TRUE, FALSE)) }
  else { l <- sort(unique(c(a, b))); a <- factor(a, l); b <- factor(b, l) }
  m <- table(a, b); k <- Kappa(m); ci <- confint(k)[1, ]
  p <- m / sum(m); pc <- sum(rowSums(p) * colSums(p))
  c(n = sum(m), po = sum(diag(p)), pc = pc, kmax = (sum(pmin(rowSums(p), colSums(p))) - pc) / (1 - pc),
    kappa = k$Unweighted[[1]], ase = k$Unweighted[[2]], lo = ci[[1]], hi = ci[[2]])
}
# Fleiss' kappa (statsmodels fleiss_kappa's formulas) over items x raters, with the Fleiss,
# Nee and Landis SE0 and Fleiss' (1971) SE; x: one category against the rest.
fleiss <- function(r, x = NULL, excl = NULL) {
  keep <- rowSums(is.na(r)) == 0
  if (!is.null(excl)) keep <- keep & rowSums(r == excl) == 0
  r <- r[keep, , drop = FALSE]
  if (!is.null(x)) r <- ifelse(r == x, 1, 2)
  cats <- sort(unique(as.vector(r))); b <- ncol(r); N <- nrow(r)
  m <- sapply(cats, function(k) rowSums(r == k))
  P <- colSums(m) / (N * b); po <- mean((rowSums(m^2) - b) / (b * (b - 1))); pc <- sum(P^2)
  kap <- (po - pc) / (1 - pc); Q <- 1 - P; A <- sum(P * Q); B <- sum(P * Q * (Q - P))
  se0 <- sqrt(2) / A / sqrt(b * N * (b - 1)) * sqrt(A^2 - B)
  S2 <- sum(P^2); S3 <- sum(P^3)
  sek <- sqrt(2 / (N * b * (b - 1)) * (S2 - (2 * b - 3) * S2^2 + 2 * (b - 2) * S3) / (1 - S2)^2)
  c(n = N, po = po, pc = pc, kappa = kap, se0 = se0, z = kap / se0,
    p = pnorm(kap / se0, lower.tail = FALSE), sek = sek)
}
show <- function(label, v) { cat(label, ": ", paste(sprintf("%.17g", v), collapse = ", "), "\n", sep = "") }

# The crosstab's check: table 7,0 / 21,19 as two raters (C by R).
a <- c(rep(1, 7), rep(1, 21), rep(2, 19)); b <- c(rep(1, 7), rep(2, 21), rep(2, 19))
show("7,0/21,19", two(a, b)); print(confint(Kappa(matrix(c(7, 21, 0, 19), 2))))
# Two raters with three codes and a missing rating.
r1 <- c(1, 2, 3, 1, 2, 3, 1, 1, 2, 3, 2, 2, NA, 1)
r2 <- c(1, 2, 3, 2, 2, 3, 1, 3, 2, 1, 2, 1, 3, 1)
show("r1 r2", two(r1, r2))
show("r1 r2 x=2", two(r1, r2, x = 2))
show("r1 r2 x=3 excl 1", two(r1, r2, x = 3, excl = 1))
# Fleiss: three raters.
f <- cbind(c(1, 2, 3, 1, 2, 3, 1, 1, 2, 3), c(1, 2, 3, 2, 2, 3, 1, 3, 2, 1), c(1, 2, 2, 1, 2, 3, 1, 1, 3, 3))
show("fleiss all", fleiss(f))
for (x in 1:3) show(paste("fleiss x =", x), fleiss(f, x = x))
show("fleiss all excl 1", fleiss(f, excl = 1))
show("fleiss x=2 excl 1", fleiss(f, x = 2, excl = 1))
# Two raters through the multi-rater road: Cohen's kappa and Kmax, Fleiss-Nee-Landis SE0.
show("pair 2,3 excl 3 (cohen)", two(f[, 2], f[, 3], excl = 3))
show("pair 2,3 excl 3 (se0)", fleiss(f[, 2:3], excl = 3))

# System validity: the permutation variance of O over the orders of the standard's codes.
perms <- function(v) if (length(v) <= 1) matrix(v, 1) else
  do.call(rbind, lapply(seq_along(v), function(i) cbind(v[i], perms(v[-i]))))
sysval <- function(ap, std) {
  N <- length(std); A <- ncol(ap); O <- sum(ap == std)
  Os <- apply(perms(seq_len(N)), 1, function(p) sum(ap == std[p]))
  E <- mean(Os); V <- mean((Os - E)^2); G <- (O - E) / sqrt(V)
  c(n = N, O = O, E = E, V = V, pagree = O / (N * A), G = G, p = pnorm(G, lower.tail = FALSE))
}
ap <- cbind(c(1, 2, 3, 1, 2, 2), c(1, 2, 3, 2, 2, 3), c(1, 1, 3, 1, 2, 3)); std <- c(1, 2, 3, 1, 3, 3)
show("system validity", sysval(ap, std))
ap2 <- cbind(c(1, 2, 1, 1, 2, 2), c(2, 2, 1, 1, 1, 2)); std2 <- c(1, 2, 1, 2, 2, 2)
show("system validity 2", sysval(ap2, std2))
