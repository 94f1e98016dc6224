# Reference values of tests/quality/msa_anova_test.cpp (R 4.2.2), run from
# tests/golden/measurement-systems-analysis: Rscript ../../quality/r/msa_anova.R. The study is
# tests/golden/measurement-systems-analysis/gauge.sorvel: 10 parts, appraisers A, B, C with
# three trials each (columns A1..C3).
grr <- function(y, part, op) {
  part <- factor(part); op <- factor(op)
  s <- summary(aov(y ~ part * op))[[1]]
  print(s, digits = 12)
  p <- nlevels(part); o <- nlevels(op); r <- length(y) / (p * o)
  ms <- s[["Mean Sq"]]
  # random effects: part and appraiser tested against the interaction
  Fp <- ms[1] / ms[3]; Fo <- ms[2] / ms[3]
  cat(sprintf("F part %.12g p %.12g; F op %.12g p %.12g\n",
              Fp, pf(Fp, s$Df[1], s$Df[3], lower.tail = FALSE),
              Fo, pf(Fo, s$Df[2], s$Df[3], lower.tail = FALSE)))
  cat(sprintf("kept: vE %.12g vPO %.12g vO %.12g vP %.12g\n", ms[4], (ms[3] - ms[4]) / r,
              (ms[2] - ms[3]) / (p * r), (ms[1] - ms[3]) / (o * r)))
  s2 <- summary(aov(y ~ part + op))[[1]]
  print(s2, digits = 12)
  ms2 <- s2[["Mean Sq"]]
  vE <- ms2[3]; vO <- (ms2[2] - ms2[3]) / (p * r); vP <- (ms2[1] - ms2[3]) / (o * r)
  g <- vE + vO; t <- g + vP
  cat(sprintf("pooled: vE %.12g vO %.12g vP %.12g ndc %d %%contr %.10g %%SV %.10g %%tol(1.6) %.10g\n",
              vE, vO, vP, floor(sqrt(2) * sqrt(vP / g)), 100 * g / t, 100 * sqrt(g / t),
              100 * 6 * sqrt(g) / 1.6))
}
# The data rows only (the header and the four limit rows skipped): V1..V9 are A1..C3.
g <- read.table("gauge.sorvel", sep = "\t", skip = 5)[, 1:9]
y <- c(); part <- c(); op <- c()
for (a in 0:2) for (k in 1:3) {
  y <- c(y, g[[a * 3 + k]]); part <- c(part, 1:10); op <- c(op, rep(a, 10))
}
grr(y, part, op)
# One appraiser (A): summary(aov(y ~ part)) on A's 30 readings.
s1 <- summary(aov(y[1:30] ~ factor(part[1:30])))[[1]]
print(s1, digits = 12)
cat(sprintf("one appraiser: vE %.12g vP %.12g\n", s1[["Mean Sq"]][2],
            (s1[["Mean Sq"]][1] - s1[["Mean Sq"]][2]) / 3))
# A small study whose appraiser estimate is negative: parts 1..3, appraisers A and B, two
# trials each (A: 1, 2, 3 and 1.1, 2.1, 2.9; B: 1.2, 1.9, 3.0 and 1.0, 2.0, 3.1).
y <- c(1, 2, 3, 1.1, 2.1, 2.9, 1.2, 1.9, 3.0, 1.0, 2.0, 3.1)
s3 <- summary(aov(y ~ factor(rep(1:3, 4)) * factor(rep(1:2, each = 6))))[[1]]
print(s3, digits = 12)
ms <- s3[["Mean Sq"]]
cat(sprintf("small: vE %.12g vPO %.12g vO %.12g vP %.12g pPO %.12g\n", ms[4], (ms[3] - ms[4]) / 2,
            (ms[2] - ms[3]) / 6, (ms[1] - ms[3]) / 4, s3[["Pr(>F)"]][3]))
# Nested (parts within appraisers): the same readings with part i of each appraiser taken as
# its own part.
y <- c(); part <- c(); op <- c()
for (a in 0:2) for (k in 1:3) {
  y <- c(y, g[[a * 3 + k]]); part <- c(part, 1:10); op <- c(op, rep(a, 10))
}
op <- factor(op); part <- factor(part)
s4 <- summary(aov(y ~ op / part))[[1]]
print(s4, digits = 12)
ms <- s4[["Mean Sq"]]
cat(sprintf("nested: F op %.12g p %.12g; vE %.12g vP %.12g vO %.12g\n", ms[1] / ms[2],
            pf(ms[1] / ms[2], s4$Df[1], s4$Df[2], lower.tail = FALSE), ms[3],
            (ms[2] - ms[3]) / 3, (ms[1] - ms[2]) / 30))
# (the expected-mean-squares estimates; a REML fit would hold vO at 0 instead of below it)
