// Times CVelmora3D::SmoothAllModels on a generated grid mesh and reports
// triangles per second; and the first smoothing of meshes where many faces
// of different normals meet at one vertex (one cone, many cones, two planes
// whose faces' angles lie near the smoothing angle) beside grids of as many
// triangles, with the memory each smoothing adds.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include "scene/tests/cones.h"
#include "scene/velmora3d.h"

namespace {

size_t AllocatedBytes() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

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

// A wavy grid of `triangles` triangles in rows of 100 quads.
CModel GridRows(int triangles) {
  CModel model;
  model.m_smoothingAngle = 60.0f;
  const int rows = triangles / 200;
  for (int y = 0; y <= rows; ++y) {
    for (int x = 0; x <= 100; ++x) model.m_positions.push_back({float(x), float(y), float((x * 7 + y * 13) % 5)});
  }
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < 100; ++x) {
      const int v = y * 101 + x;
      CFace a, b;
      a.m_indices = {v, v + 1, v + 102};
      b.m_indices = {v, v + 102, v + 101};
      model.m_faces.push_back(a);
      model.m_faces.push_back(b);
    }
  }
  return model;
}

// The first smoothing of `model` and the memory it leaves allocated.
void SmoothOnce(benchmark::State& state, const CModel& model) {
  double megabytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CVelmora3D scene;
    scene.m_models.push_back(model);
    const size_t before = AllocatedBytes();
    state.ResumeTiming();
    scene.SmoothAllModels();
    benchmark::ClobberMemory();
    state.PauseTiming();
    megabytes = static_cast<double>(AllocatedBytes() - before) / (1 << 20);
    scene.m_models.clear();
    state.ResumeTiming();
  }
  state.counters["smoothing_MB"] = megabytes;
  state.counters["triangles"] = static_cast<double>(model.m_faces.size());
}

// `triangles` triangles around one vertex in two planes 60 degrees apart,
// each tilted by its own tiny angle: every normal differs, and each pair
// across the planes lies so near the smoothing angle of 60 degrees that its
// judgement takes the arc cosine.
CModel TwoPlanesAtTheAngle(int triangles) {
  CModel model;
  model.m_smoothingAngle = 60.0f;
  model.m_positions.push_back({0.0f, 0.0f, 0.0f});
  for (int k = 0; k < triangles; ++k) {
    const float tilt = 1e-10f * static_cast<float>(k);
    if (k % 2 == 0) {
      model.m_positions.push_back({1.0f, 0.0f, 0.0f});
      model.m_positions.push_back({0.0f, 1.0f, tilt});
    } else {
      model.m_positions.push_back({1.0f, 0.0f, tilt});
      model.m_positions.push_back({0.0f, 0.5f, 0.8660254f});
    }
    CFace face;
    face.m_indices = {0, 1 + 2 * k, 2 + 2 * k};
    model.m_faces.push_back(face);
  }
  return model;
}

// One cone (triangles, degrees).
void SmoothCone(benchmark::State& state) {
  SmoothOnce(state, Cones(1, static_cast<int>(state.range(0)), static_cast<float>(state.range(1))));
}
// Cones of 256 triangles, as many as make the given count of triangles.
void SmoothConesOf256Triangles(benchmark::State& state) {
  SmoothOnce(state, Cones(static_cast<int>(state.range(0)) / 256, 256, 60.0f));
}
void SmoothTwoPlanesAtTheAngle(benchmark::State& state) {
  SmoothOnce(state, TwoPlanesAtTheAngle(static_cast<int>(state.range(0))));
}
// The control: a grid of as many triangles.
void SmoothGridOfAsManyTriangles(benchmark::State& state) {
  SmoothOnce(state, GridRows(static_cast<int>(state.range(0))));
}

}  // namespace

// 317 x 317 quads: about 200,000 triangles.
BENCHMARK(SmoothAllModels)->Arg(317)->Arg(707)->Unit(benchmark::kMillisecond);
BENCHMARK(SmoothFreshModel)->Arg(317)->Arg(707)->Unit(benchmark::kMillisecond);

BENCHMARK(SmoothCone)
    ->Args({4000, 60})
    ->Args({8000, 60})
    ->Args({32000, 60})
    ->Args({32000, 10})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(SmoothTwoPlanesAtTheAngle)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SmoothConesOf256Triangles)->Arg(256000)->Arg(1024000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SmoothGridOfAsManyTriangles)
    ->Arg(8000)
    ->Arg(32000)
    ->Arg(256000)
    ->Arg(1024000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK_MAIN();
