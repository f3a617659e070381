// Times CVelmora3D::SmoothAllModels on a generated grid mesh and reports
// triangles per second.

#include <benchmark/benchmark.h>

#include "scene/velmora3d.h"

namespace {

// A wavy grid of side x side quads, two triangles each.
CModel Grid(int side) {
  CModel model;
  model.m_smoothingAngle = 89.5f;
  for (int y = 0; y <= side; ++y) {
    for (int x = 0; x <= side; ++x) {
      model.m_positions.push_back({float(x), float(y), float((x * 7 + y * 13) % 5)});
    }
  }
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const int v = y * (side + 1) + x;
      CFace a, b;
      a.m_indices = {v, v + 1, v + side + 2};
      b.m_indices = {v, v + side + 2, v + side + 1};
      model.m_faces.push_back(a);
      model.m_faces.push_back(b);
    }
  }
  return model;
}

void SmoothAllModels(benchmark::State& state) {
  CVelmora3D scene;
  scene.m_models.push_back(Grid(static_cast<int>(state.range(0))));
  const size_t triangles = scene.m_models[0].m_faces.size();
  for (auto _ : state) {
    scene.SmoothAllModels();
    benchmark::ClobberMemory();
  }
  state.counters["triangles_per_second"] =
      benchmark::Counter(static_cast<double>(triangles), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["triangles"] = static_cast<double>(triangles);
}

// The first smoothing of a freshly built model, as after an import: every
// list is allocated anew.
void SmoothFreshModel(benchmark::State& state) {
  const CModel grid = Grid(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    CVelmora3D scene;
    scene.m_models.push_back(grid);
    state.ResumeTiming();
    scene.SmoothAllModels();
    benchmark::ClobberMemory();
    state.PauseTiming();
    scene.m_models.clear();
    state.ResumeTiming();
  }
  state.counters["triangles_per_second"] =
      benchmark::Counter(static_cast<double>(grid.m_faces.size()), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

// 317 x 317 quads: about 200,000 triangles.
BENCHMARK(SmoothAllModels)->Arg(317)->Arg(707)->Unit(benchmark::kMillisecond);
BENCHMARK(SmoothFreshModel)->Arg(317)->Arg(707)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
