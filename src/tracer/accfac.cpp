/*
 * Integrates a log-normal density over pore diameters to get the share of pores a colloid can
 * enter. ACCFAC clamps what accessible_fraction sums over 25 pieces, each integrated by ADQUAD
 * with LGNPDF as integrand; the rock travels through rs.trc.JROCK, so that field must be set
 * before the density is evaluated. ADQUAD applies GKRULE to its subintervals, repeatedly bisects
 * one with a large error estimate, and lets keep_error_order rank them. The running sums go to
 * epsilon_extrapolate, and the result is either its limit or the plain sum over the subintervals.
 * Index arithmetic is 1-based throughout, mapped to the arrays by small accessors.
 */
#include "tracer/accfac.h"

#include <algorithm>
#include <cmath>

namespace mirtal {

namespace {

// Machine constants of IEEE double precision, as QUADPACK's D1MACH gives them.
constexpr double kUflow = 2.2250738585072014e-308;
// Also marks "no usable error estimate yet": epsilon_extrapolate returns it for its first results,
// and ADQUAD tests abserr for equality with it after the main loop.
constexpr double kOflow = 1.7976931348623157e308;
constexpr double kEpmach = 2.220446049250313e-16;

// The 61-point Gauss-Kronrod rule on [-1, 1]; tables are 1-based in the
// comments (xgk(1) is kXgk[0]).
// abscissae: xgk(2j) are the 30-point Gauss nodes, xgk(2j-1) the Kronrod ones, xgk(31) the centre
constexpr double kXgk[31] = {
    0.999484410050490637571325895705810819,
    0.996893484074649540271630050918695283,
    0.991630996870404594858628366109485725,
    0.983668123279747209970032581605662802,
    0.973116322501126268374693868423706885,
    0.960021864968307512216871025581797663,
    0.944374444748559979415831324037439122,
    0.926200047429274325879324277080474004,
    0.90557330769990779854652255892595832,
    0.88256053579205268154311646253022559,
    0.857205233546061098958658510658943857,
    0.829565762382768397442898119732501916,
    0.799727835821839083013668942322683241,
    0.767777432104826194917977340974503132,
    0.733790062453226804726171131369527646,
    0.697850494793315796932292388026640068,
    0.660061064126626961370053668149270753,
    0.620526182989242861140477556431189299,
    0.579345235826361691756024932172540496,
    0.536624148142019899264169793311072794,
    0.492480467861778574993693061207708796,
    0.447033769538089176780609900322854,
    0.400401254830394392535476211542660634,
    0.352704725530878113471037207089373861,
    0.304073202273625077372677107199256554,
    0.254636926167889846439805129817805108,
    0.20452511668230989143895767100202471,
    0.15386991360858354696379467274325592,
    0.102806937966737030147096751318000592,
    0.0514718425553176958330252131667225737,
    0.0,
};
// weights of the 61-point Kronrod rule
constexpr double kWgk[31] = {
    0.00138901369867700762455159122675969968,
    0.00389046112709988405126720184451550328,
    0.00663070391593129217331982636975016813,
    0.00927327965951776342844114689202436042,
    0.0118230152534963417422328988532505929,
    0.0143697295070458048124514324435800102,
    0.0169208891890532726275722894203220924,
    0.0194141411939423811734089510501284559,
    0.0218280358216091922971674857383389934,
    0.0241911620780806013656863707252320268,
    0.0265099548823331016106017093350754144,
    0.0287540487650412928439787853543342111,
    0.0309072575623877624728842529430922726,
    0.0329814470574837260318141910168539275,
    0.0349793380280600241374996707314678751,
    0.0368823646518212292239110656171359677,
    0.0386789456247275929503486515322810503,
    0.0403745389515359591119952797524681142,
    0.0419698102151642461471475412859697578,
    0.0434525397013560693168317281170732581,
    0.0448148001331626631923555516167232438,
    0.0460592382710069881162717355593735806,
    0.0471855465692991539452614781810994865,
    0.0481858617570871291407794922983045926,
    0.0490554345550297788875281653672381736,
    0.0497956834270742063578115693799423285,
    0.0504059214027823468408930856535850289,
    0.0508817958987496064922974730498046919,
    0.0512215478492587721706562826049442083,
    0.0514261285374590259338628792157812598,
    0.0514947294294515675583404336470993075,
};
// weights of the 30-point Gauss rule at xgk(2j)
constexpr double kWg[15] = {
    0.00796819249616660561546588347467362245,
    0.0184664683110909591423021319120472691,
    0.0287847078833233693497191796112920436,
    0.038799192569627049596801936446347692,
    0.0484026728305940529029381404228075178,
    0.0574931562176190664817216894020561288,
    0.0659742298821804951281285151159623612,
    0.0737559747377052062682438500221907342,
    0.0807558952294202153546949384605297309,
    0.0868997872010829798023875307151257026,
    0.0921225222377861287176327070876187672,
    0.0963687371746442596394686263518098651,
    0.0995934205867952670627802821035694765,
    0.101762389748405504596428952168554045,
    0.102852652893558840341285636705415044,
};

// The epsilon algorithm (QUADPACK DQELG): extrapolates the sequence
// epstab(1..n) (52 entries of storage, 1-based here through e(i)); n may be
// shortened. res3la and nres keep the last three results between calls.
void epsilon_extrapolate(int& n, double* epstab, double& result, double& abserr, double* res3la,
                         int& nres) {
  // Subscripts run from 1 to n + 2, so n may be at most 50 on entry for 52 entries of storage.
  auto e = [epstab](int i) -> double& { return epstab[i - 1]; };
  nres += 1;
  abserr = kOflow;
  result = e(n);
  if (n >= 3) {
    const int limexp = 50;
    // The newest element moves two places up to make room for the new diagonal. The overflow value
    // put in its old place becomes e3 in the first pass, where 1 / delta1 then adds practically
    // nothing to ss.
    e(n + 2) = e(n);
    const int newelm = (n - 1) / 2;
    e(n) = kOflow;
    const int num = n;
    int k1 = n;
    bool converged = false;
    // Each pass combines four neighbouring table entries into one new estimate and steps k1 down
    // by two. With the sequence 1, 1.5, 1.75, delta3 is 0.5 and delta2 is 0.25, so ss = 4 - 2 = 2
    // and the estimate is 1.5 + 1 / 2 = 2, the limit of that geometric approach.
    for (int i = 1; i <= newelm; ++i) {
      const int k2 = k1 - 1, k3 = k1 - 2;
      double res = e(k1 + 2);
      const double e0 = e(k3), e1 = e(k2), e2 = res;
      const double e1abs = std::fabs(e1);
      const double delta2 = e2 - e1, err2 = std::fabs(delta2);
      const double tol2 = std::max(std::fabs(e2), e1abs) * kEpmach;
      const double delta3 = e1 - e0, err3 = std::fabs(delta3);
      const double tol3 = std::max(e1abs, std::fabs(e0)) * kEpmach;
      if (err2 <= tol2 && err3 <= tol3) {
        // e0, e1 and e2 agree to machine accuracy: converged.
        result = res;
        abserr = err2 + err3;
        converged = true;
        break;
      }
      const double e3 = e(k1);
      e(k1) = e1;
      const double delta1 = e1 - e3, err1 = std::fabs(delta1);
      const double tol1 = std::max(e1abs, std::fabs(e3)) * kEpmach;
      // Two elements very close, or irregular behaviour: drop part of the table.
      if (err1 <= tol1 || err2 <= tol2 || err3 <= tol3) {
        // Only the part built by the earlier passes is kept: a stop at i = 2 leaves n = 3, a stop
        // at i = 1 leaves n = 1. ADQUAD reads n = 1 as the sign to give up extrapolating. Stopping
        // here also keeps the three differences away from zero before they are divided by.
        n = i + i - 1;
        break;
      }
      const double ss = 1.0 / delta1 + 1.0 / delta2 - 1.0 / delta3;
      const double epsinf = std::fabs(ss * e1);
      // ss near zero relative to e1 would throw the new estimate e1 + 1 / ss far away, so the
      // table is cut here as well.
      if (epsinf <= 1.0e-4) {
        n = i + i - 1;
        break;
      }
      res = e1 + 1.0 / ss;
      e(k1) = res;
      k1 -= 2;
      // The estimate with the smallest error measure wins; on a tie the later one replaces the
      // earlier. This measure only selects the result, since abserr is set anew below unless the
      // table converged.
      const double error = err2 + std::fabs(res - e2) + err3;
      if (error <= abserr) {
        abserr = error;
        result = res;
      }
    }
    if (!converged) {
      // Shift the table.
      if (n == limexp) n = 2 * (limexp / 2) - 1;
      // Entries of the same parity as num move down by two, which overwrites the oldest one and
      // brings the element saved at num + 2 back to num.
      int ib = (num / 2) * 2 == num ? 2 : 1;
      const int ie = newelm + 1;
      for (int i = 1; i <= ie; ++i) {
        const int ib2 = ib + 2;
        e(ib) = e(ib2);
        ib = ib2;
      }
      // After a cut the newest n entries are moved to the front. A full table of 50 goes to n =
      // 49, so indx starts at 2 and just the oldest entry is lost; the caller can then append
      // again without passing the storage.
      if (num != n) {
        int indx = num - n + 1;
        for (int i = 1; i <= n; ++i) {
          e(i) = e(indx);
          ++indx;
        }
      }
      // The error is the distance to the three previous results, so it needs a fourth call. Until
      // then abserr is the overflow value, which ADQUAD cannot accept as an improvement. A
      // converged table returns its own error and leaves res3la as it was.
      if (nres >= 4) {
        abserr = std::fabs(result - res3la[2]) + std::fabs(result - res3la[1]) +
                 std::fabs(result - res3la[0]);
        res3la[0] = res3la[1];
        res3la[1] = res3la[2];
        res3la[2] = result;
      } else {
        res3la[nres - 1] = result;
        abserr = kOflow;
      }
    }
  }
  abserr = std::max(abserr, 5.0 * kEpmach * std::fabs(result));
}

// Keeps iord in descending order of the error estimates after a bisection
// (QUADPACK DQPSRT); all indices are 1-based.
void keep_error_order(int limit, int last, int& maxerr, double& ermax, const double* elist,
                      int* iord, int& nrmax) {
  // Expects the larger half's error at maxerr and the smaller one at last, as ADQUAD stores them.
  // The rest of iord is already ordered, so both can be placed by shifting entries instead of
  // sorting again. On return maxerr and ermax describe the entry of rank nrmax, which need not be
  // the largest.
  auto el = [elist](int i) { return elist[i - 1]; };
  auto io = [iord](int i) -> int& { return iord[i - 1]; };
  if (last <= 2) {
    io(1) = 1;
    io(2) = 2;
  } else {
    // After a difficult subdivision the error may have grown: the insertion
    // then starts above the nrmax-th largest estimate.
    const double errmax = el(maxerr);
    if (nrmax != 1) {
      const int ido = nrmax - 1;
      for (int i = 1; i <= ido; ++i) {
        const int isucc = io(nrmax - 1);
        if (errmax <= el(isucc)) break;
        io(nrmax) = isucc;
        nrmax -= 1;
      }
    }
    // Only as many entries are kept in order as bisections remain.
    int jupbn = last;
    // With limit = 10, last = 7 still orders all 7 entries, but last = 8 orders only 10 + 3 - 8 =
    // 5. ADQUAD uses the same bound when it scans iord, so the two formulas must change together.
    if (last > limit / 2 + 2) jupbn = limit + 3 - last;
    const double errmin = el(last);
    const int jbnd = jupbn - 1;
    const int ibeg = nrmax + 1;
    int i = ibeg;
    bool placed = false;
    // Going down from the largest, each entry whose error exceeds errmax moves up one rank,
    // filling the gap left by maxerr.
    for (; i <= jbnd; ++i) {
      const int isucc = io(i);
      if (errmax >= el(isucc)) {
        placed = true;
        break;
      }
      io(i - 1) = isucc;
    }
    // errmax is smaller than everything it was compared with, so the two halves take the last two
    // ordered ranks.
    if (!placed) {
      io(jbnd) = maxerr;
      io(jupbn) = last;
    } else {
      // errmax goes at i-1; errmin is inserted bottom-up.
      io(i - 1) = maxerr;
      int k = jbnd;
      bool inserted = false;
      for (int j = i; j <= jbnd; ++j) {
        const int isucc = io(k);
        if (errmin < el(isucc)) {
          io(k + 1) = last;
          inserted = true;
          break;
        }
        io(k + 1) = isucc;
        k -= 1;
      }
      if (!inserted) io(i) = last;
    }
  }
  maxerr = io(nrmax);
  ermax = el(maxerr);
}

}  // namespace

// Evaluates f at the centre and at 30 symmetric pairs, 61 calls in all. resk uses every value
// while resg uses just the Gauss nodes, and their difference is the raw error. resabs approximates
// the integral of |f|, and resasc that of |f - mean|, where the mean is resk / 2. A reversed
// interval changes the sign of result but not of the other three outputs, which use the absolute
// half-length.
void GKRULE(const Integrand& f, double a, double b, double& result, double& abserr,
            double& resabs, double& resasc) {
  double fv1[30], fv2[30];
  const double centr = 0.5 * (b + a);
  const double hlgth = 0.5 * (b - a);
  const double dhlgth = std::fabs(hlgth);

  double resg = 0.0;
  const double fc = f(centr);
  double resk = kWgk[30] * fc;
  resabs = std::fabs(resk);
  for (int j = 1; j <= 15; ++j) {
    const int jtw = 2 * j;
    const double absc = hlgth * kXgk[jtw - 1];
    const double fval1 = f(centr - absc);
    const double fval2 = f(centr + absc);
    fv1[jtw - 1] = fval1;
    fv2[jtw - 1] = fval2;
    const double fsum = fval1 + fval2;
    resg = resg + kWg[j - 1] * fsum;
    resk = resk + kWgk[jtw - 1] * fsum;
    resabs = resabs + kWgk[jtw - 1] * (std::fabs(fval1) + std::fabs(fval2));
  }
  for (int j = 1; j <= 15; ++j) {
    const int jtwm1 = 2 * j - 1;
    const double absc = hlgth * kXgk[jtwm1 - 1];
    const double fval1 = f(centr - absc);
    const double fval2 = f(centr + absc);
    fv1[jtwm1 - 1] = fval1;
    fv2[jtwm1 - 1] = fval2;
    const double fsum = fval1 + fval2;
    resk = resk + kWgk[jtwm1 - 1] * fsum;
    resabs = resabs + kWgk[jtwm1 - 1] * (std::fabs(fval1) + std::fabs(fval2));
  }
  const double reskh = resk * 0.5;
  resasc = kWgk[30] * std::fabs(fc - reskh);
  for (int j = 1; j <= 30; ++j)
    resasc = resasc + kWgk[j - 1] * (std::fabs(fv1[j - 1] - reskh) + std::fabs(fv2[j - 1] - reskh));
  result = resk * hlgth;
  resabs = resabs * dhlgth;
  resasc = resasc * dhlgth;
  abserr = std::fabs((resk - resg) * hlgth);
  // Rescales the raw difference by how much f varies. With resasc = 1, a difference of 1e-6
  // becomes (2e-4)^1.5, about 2.8e-6, and one of 1e-10 becomes about 2.8e-12. Once 200 * abserr
  // reaches resasc the estimate is exactly resasc; ADQUAD compares the two for equality to
  // recognise an estimate that says little.
  if (resasc != 0.0 && abserr != 0.0)
    abserr = resasc * std::min(1.0, std::pow(200.0 * abserr / resasc, 1.5));
  // No error below about 1.1e-14 of the integral of |f| is reported, as rounding alone can cause
  // that much. The guard keeps the product out of the underflow range.
  if (resabs > kUflow / (50.0 * kEpmach)) abserr = std::max((kEpmach * 50.0) * resabs, abserr);
}

// First integrates each piece between break points, then bisects until the summed error or the
// extrapolated error meets the tolerance. Inside, ier uses codes one higher than the documented
// ones from 3 up; finish converts them, except on the invalid-input returns, which give 6
// directly.
void ADQUAD(const Integrand& f, double a, double b, int npts2, std::span<const double> points,
            double epsabs, double epsrel, int limit, double& result, double& abserr, int& neval,
            int& ier, AdquadWork& work, int& last) {
  // 1-based views of the caller's lists.
  auto alist = [&work](int i) -> double& { return work.alist[static_cast<size_t>(i - 1)]; };
  auto blist = [&work](int i) -> double& { return work.blist[static_cast<size_t>(i - 1)]; };
  auto rlist = [&work](int i) -> double& { return work.rlist[static_cast<size_t>(i - 1)]; };
  auto elist = [&work](int i) -> double& { return work.elist[static_cast<size_t>(i - 1)]; };
  auto pts = [&work](int i) -> double& { return work.pts[static_cast<size_t>(i - 1)]; };
  auto iord = [&work](int i) -> int& { return work.iord[static_cast<size_t>(i - 1)]; };
  auto level = [&work](int i) -> int& { return work.level[static_cast<size_t>(i - 1)]; };
  auto ndin = [&work](int i) -> int& { return work.ndin[static_cast<size_t>(i - 1)]; };

  ier = 0;
  neval = 0;
  last = 0;
  result = 0.0;
  abserr = 0.0;
  const int npts = npts2 - 2;
  // A relative tolerance under about 1.1e-14 is refused when there is no absolute one, since
  // GKRULE never claims better. The two sizes checked stand for the other lists, which the
  // AdquadWork constructor sizes alike.
  if (npts2 < 2 || limit <= npts || (epsabs <= 0.0 && epsrel < std::max(50.0 * kEpmach, 0.5e-28)) ||
      static_cast<int>(work.alist.size()) < limit || static_cast<int>(work.pts.size()) < npts2 ||
      static_cast<int>(points.size()) < npts) {
    ier = 6;
    return;
  }
  alist(1) = a;
  blist(1) = b;
  rlist(1) = 0.0;
  elist(1) = 0.0;
  iord(1) = 0;
  level(1) = 0;

  // The break points in ascending order between min(a, b) and max(a, b).
  const double sign = a > b ? -1.0 : 1.0;
  pts(1) = std::min(a, b);
  for (int i = 1; i <= npts; ++i) pts(i + 1) = points[static_cast<size_t>(i - 1)];
  pts(npts + 2) = std::max(a, b);
  const int nint = npts + 1;
  double a1 = pts(1);
  if (npts != 0) {
    const int nintp1 = nint + 1;
    for (int i = 1; i <= nint; ++i) {
      for (int j = i + 1; j <= nintp1; ++j) {
        if (pts(i) > pts(j)) std::swap(pts(i), pts(j));
      }
    }
    // A break point outside the range shows up here as a new first or last entry: for 0 to 1 with
    // a point at 1.2, the last entry is 1.2 instead of 1. A point equal to an end passes and gives
    // a piece of zero width.
    if (pts(1) != std::min(a, b) || pts(nintp1) != std::max(a, b)) {
      ier = 6;
      return;
    }
  }

  // First approximations over the initial subintervals.
  double resabs = 0.0;
  for (int i = 1; i <= nint; ++i) {
    const double b1 = pts(i + 1);
    double area1 = 0, error1 = 0, defabs = 0, resa = 0;
    GKRULE(f, a1, b1, area1, error1, defabs, resa);
    abserr = abserr + error1;
    result = result + area1;
    ndin(i) = 0;
    // The estimate was capped at resasc, so it says little about the true error. Such a piece
    // later gets the total abserr as its error, which puts it at the front for bisection.
    if (error1 == resa && error1 != 0.0) ndin(i) = 1;
    resabs = resabs + defabs;
    level(i) = 0;
    elist(i) = error1;
    alist(i) = a1;
    blist(i) = b1;
    rlist(i) = area1;
    iord(i) = i;
    a1 = b1;
  }
  double errsum = 0.0;
  for (int i = 1; i <= nint; ++i) {
    if (ndin(i) == 1) elist(i) = abserr;
    errsum = errsum + elist(i);
  }

  last = nint;
  neval = 61 * nint;
  const double dres = std::fabs(result);
  double errbnd = std::max(epsabs, epsrel * dres);
  // The error is already at rounding level relative to the integral of |f|, yet above the
  // tolerance, so bisecting would not help.
  if (abserr <= 100.0 * kEpmach * resabs && abserr > errbnd) ier = 2;
  if (nint != 1) {
    // Selection sort of iord by falling error; keep_error_order relies on this order from the
    // first bisection on.
    for (int i = 1; i <= npts; ++i) {
      int ind1 = iord(i), k = i;
      for (int j = i + 1; j <= nint; ++j) {
        const int ind2 = iord(j);
        if (elist(ind1) > elist(ind2)) continue;
        ind1 = ind2;
        k = j;
      }
      if (ind1 != iord(i)) {
        iord(k) = iord(i);
        iord(i) = ind1;
      }
    }
    if (limit < npts2) ier = 1;
  }

  // Must run exactly once on each way out after the first approximations: a second call would
  // lower ier again and undo the sign.
  auto finish = [&](double res) {
    if (ier > 2) ier = ier - 1;
    result = res * sign;
  };
  if (ier != 0 || abserr <= errbnd) {
    finish(result);
    return;
  }

  // 52 entries are the 50 that epsilon_extrapolate works with plus the two it needs above n.
  double rlist2[52] = {};
  double res3la[3] = {};
  rlist2[0] = result;
  int maxerr = iord(1);
  double errmax = elist(maxerr);
  double area = result;
  int nrmax = 1, nres = 0, numrl2 = 1, ktmin = 0;
  bool extrap = false, noext = false;
  // erlarg is the error held by the intervals larger than the smallest ones, and ertest is the
  // level it must fall to before the next extrapolation.
  double erlarg = errsum, ertest = errbnd, correc = 0.0;
  int levmax = 1, iroff1 = 0, iroff2 = 0, iroff3 = 0, ierro = 0;
  abserr = kOflow;
  // 1 means f keeps practically one sign, because |integral of f| then nearly equals the integral
  // of |f|. Only with -1 can the divergence test at the end be skipped for a result that is tiny
  // through cancellation.
  const int ksgn = dres >= (1.0 - 50.0 * kEpmach) * resabs ? 1 : -1;

  // Where the main loop leaves: the extrapolated result stands, the sum of
  // the subintervals is taken, or the error flags are examined.
  enum class Exit { Flags, Sum, Done };
  Exit exit_to = Exit::Flags;
  // last is both the count of subintervals after this bisection and the slot for the new half, so
  // it starts one past the nint initial pieces.
  for (last = npts2; last <= limit; ++last) {
    // Bisect the subinterval with the nrmax-th largest error estimate.
    const int levcur = level(maxerr) + 1;
    const double a1m = alist(maxerr);
    const double b1m = 0.5 * (alist(maxerr) + blist(maxerr));
    const double a2 = b1m;
    const double b2 = blist(maxerr);
    const double erlast = errmax;
    double area1 = 0, error1 = 0, resa = 0, defab1 = 0;
    double area2 = 0, error2 = 0, defab2 = 0;
    GKRULE(f, a1m, b1m, area1, error1, resa, defab1);
    GKRULE(f, a2, b2, area2, error2, resa, defab2);

    neval = neval + 122;
    const double area12 = area1 + area2;
    const double erro12 = error1 + error2;
    // The totals are updated by difference: the parent's share goes out, those of the halves come
    // in. errmax must still be the value stored for the parent in elist.
    errsum = errsum + erro12 - errmax;
    area = area + area12 - rlist(maxerr);
    if (defab1 != error1 && defab2 != error2) {
      // Counts a bisection that changed the integral by at most 1e-5 of itself and left at least
      // 99 percent of the error, a sign that rounding dominates.
      if (!(std::fabs(rlist(maxerr) - area12) > 1.0e-5 * std::fabs(area12) ||
            erro12 < 0.99 * errmax)) {
        if (extrap) iroff2 = iroff2 + 1;
        if (!extrap) iroff1 = iroff1 + 1;
      }
      if (last > 10 && erro12 > errmax) iroff3 = iroff3 + 1;
    }
    level(maxerr) = levcur;
    level(last) = levcur;
    rlist(maxerr) = area1;
    rlist(last) = area2;
    errbnd = std::max(epsabs, epsrel * std::fabs(area));

    // Roundoff, the subinterval limit, bad behaviour at a point.
    if (iroff1 + iroff2 >= 10 || iroff3 >= 20) ier = 2;
    // Unlike ier, ierro does not end the loop. It stops the search for larger intervals below, and
    // after the loop adds correc to the error.
    if (iroff2 >= 5) ierro = 3;
    if (last == limit) ier = 1;
    // The interval has become so narrow that its ends can hardly be told from its midpoint in
    // double precision.
    if (std::max(std::fabs(a1m), std::fabs(b2)) <=
        (1.0 + 100.0 * kEpmach) * (std::fabs(a2) + 1000.0 * kUflow))
      ier = 4;

    // Append the new subintervals.
    if (error2 <= error1) {
      alist(last) = a2;
      blist(maxerr) = b1m;
      blist(last) = b2;
      elist(maxerr) = error1;
      elist(last) = error2;
    } else {
      alist(maxerr) = a2;
      alist(last) = a1m;
      blist(last) = b1m;
      rlist(maxerr) = area2;
      rlist(last) = area1;
      elist(maxerr) = error2;
      elist(last) = error1;
    }
    keep_error_order(limit, last, maxerr, errmax, work.elist.data(), work.iord.data(), nrmax);
    if (errsum <= errbnd) {
      exit_to = Exit::Sum;
      break;
    }
    if (ier != 0) {
      exit_to = Exit::Flags;
      break;
    }
    if (noext) continue;
    // The parent leaves the error of the larger intervals, and its halves are added back only if
    // they still count as larger themselves.
    erlarg = erlarg - erlast;
    if (levcur + 1 <= levmax) erlarg = erlarg + erro12;
    if (!extrap) {
      // Is the interval to be bisected next the smallest one?
      if (level(maxerr) + 1 <= levmax) continue;
      extrap = true;
      nrmax = 2;
    }
    bool next_bisection = false;
    if (ierro != 3 && erlarg > ertest) {
      // The smallest interval has the largest error: before bisecting,
      // bisect the larger intervals (erlarg) first.
      const int id = nrmax;
      int jupbnd = last;
      if (last > 2 + limit / 2) jupbnd = limit + 3 - last;
      // Walks down the ranking until it meets a larger interval, which the next pass bisects.
      // extrap and nrmax keep their values meanwhile, so the phase goes on from that rank.
      for (int k = id; k <= jupbnd; ++k) {
        maxerr = iord(nrmax);
        errmax = elist(maxerr);
        if (level(maxerr) + 1 <= levmax) {
          next_bisection = true;
          break;
        }
        nrmax = nrmax + 1;
      }
    }
    if (next_bisection) continue;
    // Extrapolation.
    numrl2 = numrl2 + 1;
    // Each new element is the total area at the time the larger intervals are settled; the
    // sequence of these totals is what gets extrapolated. Three elements are needed before the
    // first call.
    rlist2[numrl2 - 1] = area;
    if (numrl2 > 2) {
      double reseps = 0, abseps = 0;
      epsilon_extrapolate(numrl2, rlist2, reseps, abseps, res3la, nres);
      ktmin = ktmin + 1;
      // More than five extrapolations in a row brought no better error although the best one is
      // far below errsum, so further ones are not expected to help.
      if (ktmin > 5 && abserr < 1.0e-3 * errsum) ier = 5;
      if (abseps < abserr) {
        ktmin = 0;
        abserr = abseps;
        result = reseps;
        correc = erlarg;
        ertest = std::max(epsabs, epsrel * std::fabs(reseps));
        if (abserr < ertest) {
          exit_to = Exit::Flags;
          break;
        }
      }
      // Prepare the bisection of the smallest interval.
      if (numrl2 == 1) noext = true;
      if (ier >= 5) {
        exit_to = Exit::Flags;
        break;
      }
    }
    // Returns to the interval with the largest error and allows one level more, so that the
    // intervals just treated as smallest count as larger in the next round.
    maxerr = iord(1);
    errmax = elist(maxerr);
    nrmax = 1;
    extrap = false;
    levmax = levmax + 1;
    erlarg = errsum;
  }
  if (last > limit) last = limit;

  if (exit_to == Exit::Flags) {
    // The final result: the extrapolated one, or the sum of the subintervals.
    exit_to = Exit::Done;
    bool divergence_test = true;
    // No extrapolation was ever accepted, so result holds nothing better than the first
    // approximation and the sum is taken.
    if (abserr == kOflow) {
      exit_to = Exit::Sum;
      divergence_test = false;
    } else if (ier + ierro != 0) {
      if (ierro == 3) abserr = abserr + correc;
      if (ier == 0) ier = 3;
      if (result != 0.0 && area != 0.0) {
        // Keeps whichever of the two answers has the smaller relative error; absolute errors are
        // compared when either value is zero.
        if (abserr / std::fabs(result) > errsum / std::fabs(area)) exit_to = Exit::Sum;
      } else if (abserr > errsum) {
        exit_to = Exit::Sum;
      } else if (area == 0.0) {
        divergence_test = false;
      }
      if (exit_to == Exit::Sum) divergence_test = false;
    }
    // An extrapolated value that differs from the plain sum by more than a factor of 100, or in
    // sign, or an error sum larger than the area itself, points to a divergent integral.
    if (divergence_test &&
        !(ksgn == -1 && std::max(std::fabs(result), std::fabs(area)) <= resabs * 0.01) &&
        (0.01 > result / area || result / area > 100.0 || errsum > std::fabs(area)))
      ier = 6;
  }
  if (exit_to == Exit::Sum) {
    double sum = 0.0;
    // Adds the stored pieces afresh instead of using area, which has gathered rounding from every
    // update.
    for (int k = 1; k <= last; ++k) sum = sum + rlist(k);
    result = sum;
    abserr = errsum;
  }
  finish(result);
}

// x must be positive because of the logarithm and the division. The rock is read from JROCK at
// each call, not passed in.
double LGNPDF(const RunState& rs, double x) {
  const int r = rs.trc.JROCK;
  const double mu = rs.rock.XMULNDP(r);
  // The spread is a standard deviation: a negative entry stands for its magnitude.
  const double sigma = std::fabs(rs.rock.SIGLNDP(r));
  const double z = (std::log(x) - mu) / sigma;
  return std::exp(-0.5 * (z * z)) / (sigma * x * 2.5066282746310002);
}

double accessible_fraction(RunState& rs, double d, int rock) {
  rs.trc.JROCK = rock;
  const double a = std::log(d);
  const double b = rs.rock.XMULNDP(rock) + 3.0 * std::fabs(rs.rock.SIGLNDP(rock));
  // The steps are equal in log(x), so narrow and wide pores are resolved alike. With mu = 0, sigma
  // = 1 and d = 1, a = 0, b = 3 and h = 0.12; the first piece runs from 1 to about 1.127, and the
  // sum comes to about 0.4987. When d lies above the upper end h is negative, and each piece is
  // integrated in reverse.
  const double h = (b - a) / 25.0;
  const Integrand density = [&rs](double x) { return LGNPDF(rs, x); };
  // Shared by all 25 calls, as ADQUAD sets the entries it uses anew. Its sizes must match the
  // limit 10 and npts2 2 passed below; smaller ones make ADQUAD return ier 6 and a zero result.
  AdquadWork work(10, 2);
  double fc = 0.0;
  for (int i = 1; i <= 25; ++i) {
    double result = 0, abserr = 0;
    int neval = 0, ier = 0, last = 0;
    // An interval that misses its tolerance contributes its best estimate.
    ADQUAD(density, std::exp(a + (i - 1) * h), std::exp(a + i * h), 2, {}, 1.0e-15, 1.0e-13, 10,
           result, abserr, neval, ier, work, last);
    fc = fc + result;
  }
  return fc;
}

double ACCFAC(RunState& rs, double d, int rock) {
  // Colloids wider than the widest pores give a small negative integral: no pore is open to them.
  return std::clamp(accessible_fraction(rs, d, rock), 0.0, 1.0);
}

}  // namespace mirtal
