# Laney p' and u' limits by hand in base R (4.2.2) for tests/quality/attributes_limits_test.cpp
# and the golden cases tests/golden/attributes-control-charts/{p,u}-laney*.
#   Rscript tests/quality/r/laney_charts.R
# p' / u': centre b (pooled), se_i = sqrt(b (1 - b) / n_i) (u: sqrt(b / n_i)),
# z_i = (x_i - b) / se_i, Sigma Z = mean(|diff(z)|) / d2(2) with the program's d2(2) = 1.12838,
# limits b +- 3 se_i Sigma Z; an LCL of 0 or below is none, as a p UCL of 1 or above.
laney <- function(d, n, type = c("p", "u"), k = 3) {
  type <- match.arg(type)
  b <- sum(d) / sum(n)
  se <- if (type == "p") sqrt(b * (1 - b) / n) else sqrt(b / n)
  z <- (d / n - b) / se
  sz <- mean(abs(diff(z))) / 1.12838
  list(b = b, sz = sz, ucl = b + k * se * sz, lcl = b - k * se * sz)
}
show <- function(name, r, i) {
  cat(name, ": b =", format(r$b, digits = 10), " Sigma Z =", format(r$sz, digits = 10), "\n")
  for (j in i)
    cat("   point", j, "UCL", format(r$ucl[j], digits = 10), "LCL", format(r$lcl[j], digits = 10), "\n")
}

# 1. esoph (datasets): p' of cases among cases and controls, rows in data-set order.
data(esoph)
rp <- laney(esoph$ncases, esoph$ncases + esoph$ncontrols, "p")
show("esoph p'", rp, c(1, 4, 88))
# esoph p' : b = 0.2051282051  Sigma Z = 1.293159026
#    point 1 UCL 0.4528158979 LCL -0.04255948769
#    point 4 UCL 0.905694794 LCL -0.4954383837
#    point 88 UCL 1.771642721 LCL -1.36138631

# 2. Insurance (MASS, a recommended package shipped with R): u' of claims per holder.
library(MASS)
r <- laney(Insurance$Claims, Insurance$Holders, "u")
show("Insurance u'", r, c(1, 4, 64))
# Insurance u' : b = 0.1348944732  Sigma Z = 1.689190036
#    point 1 UCL 0.2675006429 LCL 0.002288303508
#    point 4 UCL 0.1803035009 LCL 0.08948544551
#    point 64 UCL 0.3092133497 LCL -0.03942440328

# 3. Scale: counts and sizes x 1000 leave the proportions and b alone and shrink every se_i by
# sqrt(1000), so Sigma Z grows by sqrt(1000) and se_i Sigma Z (the limits) stay put.
r1000 <- laney(1000 * esoph$ncases, 1000 * (esoph$ncases + esoph$ncontrols), "p")
cat("esoph x1000 Sigma Z / sqrt(1000):", format(r1000$sz / sqrt(1000), digits = 10),
    " max |UCL change|:", max(abs(r1000$ucl - rp$ucl)), "\n")
# esoph x1000 Sigma Z / sqrt(1000): 1.293159026  max |UCL change|: (below 1e-15)

# 4. The golden cases: examples/defects.sorvel (Defective / Defects of Inspected).
d <- read.delim("examples/defects.sorvel", skip = 2, header = FALSE,
                col.names = c("Lot", "Inspected", "Defective", "Defects"))
show("defects p'", laney(d$Defective, d$Inspected, "p"), c(1, 2, 23))
show("defects u'", laney(d$Defects, d$Inspected, "u"), c(1, 2, 23))
# defects p' : b = 0.03671641791  Sigma Z = 0.9292716579   (below 1: the fallback case)
#    point 1 UCL 0.06987539872 LCL 0.003557437098
#    point 2 UCL 0.07378928549 LCL -0.0003564496703
#    point 23 UCL 0.06698628754 LCL 0.006446548286
# defects u' : b = 0.04626865672  Sigma Z = 1.044184571
#    point 1 UCL 0.08888458644 LCL 0.003652726995
#    point 2 UCL 0.09391471461 LCL -0.001377401174
#    point 23 UCL 0.08517150008 LCL 0.007365813354
