# Reference values of the golden capability reports (R 4.2.2), run from the repository root:
#   Rscript tests/golden/capability-performance-distribution-analysis/reference.R
d <- read.delim("examples/process.sorvel", header = FALSE, skip = 5)
d <- d[!is.na(d$V2), ]
x <- d$V2; sg <- d$V1; n <- length(x); m <- mean(x); s <- sd(x)
lsl <- 9.95; tg <- 10; usl <- 10.05
cat(sprintf("n %d mean %.6f sd %.6f\n", n, m, s))
cat(sprintf("Cp %.6f Cpk %.6f Cpm %.6f\n", (usl-lsl)/(6*s), min(usl-m, m-lsl)/(3*s), (usl-lsl)/(6*sqrt(s^2 + (m-tg)^2*n/(n-1)))))
cat(sprintf("EstBelow %.6f EstAbove %.6f\n", 100*pnorm((lsl-m)/s), 100*pnorm((usl-m)/s, lower.tail=FALSE)))
ss <- tapply(x, sg, sd); ns <- tapply(x, sg, length); ok <- ns >= 2
sm <- median(ss[ok]); nm <- round(median(ns[ok]))
sp <- sm / sqrt(qchisq(.5, nm - 1) / (nm - 1)); cat(sprintf("sigma_pot %.6f Cp(pot) %.6f\n", sp, (usl-lsl)/(6*sp)))
cp <- (usl-lsl)/(6*s); cat(sprintf("Cp CI %.6f %.6f\n", cp*sqrt(qchisq(.025,n-1)/(n-1)), cp*sqrt(qchisq(.975,n-1)/(n-1))))
# performance with streams = machines
mc <- d$V3; v <- tapply(x, mc, var); k <- tapply(x, mc, length)
sst <- sqrt(sum((k-1)*v)/sum(k-1)); cat(sprintf("sigma_stream %.6f Pp(stream) %.6f\n", sst, (usl-lsl)/(6*sst)))
cat(sprintf("Var(Total) %.6f Var(Target) %.6f Var(Stream) %.6f\n", var(x)+(m-tg)^2, (m-tg)^2, var(x)-sst^2))
# Weibull on repairs
r <- read.delim("tests/golden/capability-performance-distribution-analysis/repairs.sorvel", header = FALSE, skip = 5)$V1
r <- sort(r); nr <- length(r); pp <- ((1:nr) - 0.3)/(nr + 0.4)
f <- lm(log(-log(1 - pp)) ~ log(r)); b <- coef(f)[2]; eta <- exp(-coef(f)[1]/b)
cat(sprintf("Weibull beta %.6f eta %.6f LPL %.6f UPL %.6f\n", b, eta, qweibull(.00135, b, eta), qweibull(.99865, b, eta)))
cat(sprintf("EstBelow %.6f EstAbove %.6f CpkE %.6f\n", 100*pweibull(0.5, b, eta), 100*pweibull(12, b, eta, lower.tail=FALSE), qnorm(max(pweibull(0.5,b,eta), pweibull(12,b,eta,lower.tail=FALSE)), lower.tail=FALSE)/3))
# fixed gamma shift 2
sh <- read.delim("tests/golden/capability-performance-distribution-analysis/repairs.sorvel", header = FALSE, skip = 5)
y <- sh$V1[sh$V2 == 2]
cat(sprintf("Fixed gamma (rate 0.7, shape 3) EstBelow %.6f EstAbove %.6f\n", 100*pgamma(0.5, 3, 0.7), 100*pgamma(12, 3, 0.7, lower.tail=FALSE)))
# Weibull on the cases of shift 3 (set variable Shift, --set 3)
r3 <- sort(sh$V1[sh$V2 == 3]); n3 <- length(r3); p3 <- ((1:n3) - 0.3)/(n3 + 0.4)
f3 <- lm(log(-log(1 - p3)) ~ log(r3)); b3 <- coef(f3)[2]; e3 <- exp(-coef(f3)[1]/b3)
cat(sprintf("Shift 3: n %d mean %.6f Weibull beta %.6f eta %.6f LPL %.6f UPL %.6f\n", n3, mean(r3), b3, e3, qweibull(.00135, b3, e3), qweibull(.99865, b3, e3)))
cat(sprintf("Shift 3: EstBelow %.6f EstAbove %.6f CpkE %.6f\n", 100*pweibull(0.5, b3, e3), 100*pweibull(12, b3, e3, lower.tail=FALSE), qnorm(max(pweibull(0.5,b3,e3), pweibull(12,b3,e3,lower.tail=FALSE)), lower.tail=FALSE)/3))
