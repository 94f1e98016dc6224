# Reference values of tests/quality/msa_type1_test.cpp (R 4.2.2): 25 readings of a reference
# part of 10.000, tolerance 0.1 (USL 10.05, LSL 9.95), K = 20 %, L = 6.
set.seed(20261214)
x <- round(rnorm(25, 10.002, 0.002), 4)
cat(paste(sprintf("%.4f", x), collapse = ", "), "\n")
tt <- t.test(x, mu = 10)
s <- sd(x); b <- mean(x) - 10
cat(sprintf("mean %.12g sd %.12g bias %.12g t %.12g p %.12g Cg %.12g Cgk %.12g\n", mean(x), s, b,
            tt$statistic, tt$p.value, 0.2 * 0.1 / (6 * s), (0.1 * 0.1 - abs(b)) / (3 * s)))
# K = 15 %, L = 4
cat(sprintf("K15 L4: Cg %.12g Cgk %.12g\n", 0.15 * 0.1 / (4 * s), (0.075 * 0.1 - abs(b)) / (2 * s)))
