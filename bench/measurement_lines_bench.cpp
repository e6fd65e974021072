// The measurement-line computation (road analysis and the three lines) on a
// site of 50 triangles, a fan round its centre with a wavy outline, with 6
// roads along parts of its boundary.

#include <benchmark/benchmark.h>

#include <cmath>

#include "regulation/measurement_lines.h"

namespace {

using namespace hgn;

struct BenchSite {
  SitePolygon polygon{PointXY{}};
  RoadLineList roads{RoadLine{}};
};

BenchSite MakeSite() {
  BenchSite s;
  const int n = 50;  // one outline edge per fan triangle
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n;
    const double r = 40000 + 6000 * std::sin(5 * a);
    s.polygon.push_back(PtD(r * std::cos(a), r * std::sin(a)));
  }
  // Six roads in front of single edges, 4 to 14 m wide, running with the edge.
  for (int k = 0; k < 6; ++k) {
    const int i = 1 + k * 8;
    const PointXY a = s.polygon[static_cast<size_t>(i)], b = s.polygon[static_cast<size_t>(i + 1)];
    const double dx = double{b.X} - a.X, dy = double{b.Y} - a.Y, L = std::sqrt(dx * dx + dy * dy);
    const double w = 4000 + 2000 * k;
    s.roads.push_back(RoadLine{PtD(a.X + dy / L * w, a.Y - dx / L * w), PtD(b.X + dy / L * w, b.Y - dx / L * w)});
  }
  return s;
}

void BM_MeasurementLines(benchmark::State& state) {
  const BenchSite site = MakeSite();
  size_t segments = 0;
  for (auto _ : state) {
    const MeasureLineSet lines = ComputeMeasureLines(site.polygon, site.roads);
    segments = lines.Lines[0].size() + lines.Lines[1].size() + lines.Lines[2].size() - 3;
    benchmark::DoNotOptimize(lines);
  }
  state.counters["segments"] = static_cast<double>(segments);
}
BENCHMARK(BM_MeasurementLines)->Unit(benchmark::kMillisecond);

}  // namespace
