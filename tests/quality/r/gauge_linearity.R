# Reference values of tests/golden/gauge-linearity-bias (R 4.2.2): five reference parts
# (2, 4, 6, 8, 10), twelve readings each, a bias that shrinks across the range.
set.seed(20261214)
ref <- rep(c(2, 4, 6, 8, 10), each = 12)
x <- round(ref + 0.5 - 0.13 * ref + rnorm(60, 0, 0.2), 1)
write.csv(data.frame(Part = rep(1:5, each = 12), Reference = ref, Reading = x),
          "tests/golden/gauge-linearity-bias/linearity.csv", row.names = FALSE, quote = FALSE)
b <- x - ref
for (r in unique(ref)) {
  tt <- t.test(b[ref == r])
  cat(sprintf("ref %g: mean bias %.10g t %.10g p %.10g\n", r, mean(b[ref == r]), tt$statistic, tt$p.value))
}
tt <- t.test(b)
cat(sprintf("average: %.10g t %.10g p %.10g\n", mean(b), tt$statistic, tt$p.value))
f <- summary(lm(b ~ ref))
print(f$coefficients, digits = 10)
cat(sprintf("S %.10g R2 %.10g; PV 6: linearity %.10g %%lin %.10g %%bias %.10g\n", f$sigma,
            f$r.squared, abs(coef(f)[2, 1]) * 6, 100 * abs(coef(f)[2, 1]), 100 * abs(mean(b)) / 6))
