// The memory of motion files: a 12.5 KB file of repeated links and a
// 5 MB file of many curves, each imported once and ten times on one loader,
// as a document naming it ten times does; a document's motion files held
// together to the open's work budget; and what crafted motion files of a
// few MB make the loader hold (many objects, many curves with many or few
// keys, FBX 6 takes with long key lists, a curve node shared by many layers
// and properties, many nodes). Each case runs in a child process of its
// own, so that its peak resident set is its own. Run by hand:
//   fbximport_bench --benchmark_filter='Repeatedly|DocumentOf|Crafted'

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "fbximport/animation_import.h"
#include "fbximport/bench/generated_files.h"
#include "fbximport/fbx_loader.h"
#include "fbximport/model_builder.h"
#include "platform/fbx/bench/fresh_process.h"
#include "platform/fbx/manager.h"
#include "platform/framework/message_box.h"
#include "scene/velmora3d.h"

namespace {

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("motion_memory_bench_" + std::to_string(getpid()) + "_" + name))
      .string();
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }


struct Outcome {
  double peakMb = -1;  // what the work added to the resident set at its peak
  double seconds = -1;
  double value = -1;  // what the work counted
};

// Runs `work` in a child process, from a resident set whose peak is reset
// just before it.
Outcome InChild(const std::function<double()>& work) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
      std::fputs("5", f);  // resets VmHWM to the current resident set
      std::fclose(f);
    }
    const long before = fbxbench::StatusKb("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    Outcome outcome;
    outcome.value = work();
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.peakMb = (fbxbench::StatusKb("VmHWM:") - before) / 1024.0;
    (void)!write(pipeEnds[1], &outcome, sizeof outcome);
    _exit(0);
  }
  close(pipeEnds[1]);
  Outcome outcome;
  if (read(pipeEnds[0], &outcome, sizeof outcome) != sizeof outcome) outcome = {};
  close(pipeEnds[0]);
  waitpid(child, nullptr, 0);
  return outcome;
}

// The model file, imported into a scene that is the global scene while it
// lives.
struct ImportedModel {
  explicit ImportedModel(const std::string& path) {
    g_pScene = &scene;
    ImportFbxFile(path, loader, true);
  }
  ~ImportedModel() { g_pScene = nullptr; }
  CVelmora3D scene;
  CFbxLoader loader;
  framework::RecordingMessageBox messages;
};

void Report(benchmark::State& state, const Outcome& outcome, const std::string& motion) {
  if (outcome.peakMb < 0) state.SkipWithError("the child process failed");
  state.SetIterationTime(outcome.seconds);
  state.counters["peak_MB"] = outcome.peakMb;
  state.counters["file_KB"] = static_cast<double>(std::filesystem::file_size(motion)) / 1024;
}

// The generated files go when the benchmarks end.
struct GeneratedFiles {
  ~GeneratedFiles() {
    for (const char* name : {"model.fbx", "links.fbx", "curves10.fbx", "chain.fbx"}) {
      std::error_code ignored;
      std::filesystem::remove(TempPath(name), ignored);
    }
  }
} g_generatedFiles;

const std::string& SkinnedModel() {
  static const std::string path = fbxbench::WriteGridModel(TempPath("model.fbx"), 2, 2, 1);
  return path;
}

// ASCII FBX 7.4 around `objects` and `connections`: a take of `frames`
// frames with one layer (ids 60, 61) and the bone "bone0" (id 2).
std::string Motion74(const std::string& objects, const std::string& connections, int frames = 1) {
  return "; FBX 7.4.0 project file\nFBXHeaderExtension:  {\n\tFBXHeaderVersion: 1003\n\tFBXVersion: 7400\n}\n"
         "Objects:  {\n\tModel: 2, \"Model::bone0\", \"LimbNode\" {\n\t}\n"
         "\tAnimationStack: 60, \"AnimStack::take\", \"\" {\n\t\tProperties70:  {\n"
         "\t\t\tP: \"LocalStop\", \"KTime\", \"Time\", \"\"," +
         std::to_string(int64_t{frames} * 769769300) +
         "\n\t\t}\n\t}\n\tAnimationLayer: 61, \"AnimLayer::l\", \"\" {\n\t}\n" + objects +
         "}\nConnections:  {\n\tC: \"OO\",2,0\n\tC: \"OO\",61,60\n" + connections + "}\n";
}

// One curve node on bone0's translation, linked `links` times to the
// layer, the layer `links` times to the stack and the curve node `links`
// times to the bone: links^3 channels unless repeated links are read once.
std::string RepeatedLinks(int links) {
  std::string connections;
  for (int i = 0; i < links; ++i) {
    connections += "\tC: \"OO\",70,61\n\tC: \"OO\",61,60\n\tC: \"OP\",70,2,\"Lcl Translation\"\n";
  }
  return Motion74("\tAnimationCurveNode: 70, \"AnimCurveNode::T\", \"\" {\n\t}\n", connections);
}

// `count` bare models under the scene's root.
std::string ManyObjects(int count) {
  std::string objects, connections;
  for (int i = 0; i < count; ++i) {
    const std::string id = std::to_string(1000 + i);
    objects += "\tModel: " + id + ", \"Model::\", \"\" {\n\t}\n";
    connections += "\tC: \"OO\"," + id + ",0\n";
  }
  return Motion74(objects, connections);
}

// `curves` curves of `keys` keys each, three to a curve node on bone0.
std::string ManyKeys(int curves, int keys) {
  std::string list = "0";
  for (int k = 1; k < keys; ++k) list += ",0";
  std::string objects, connections;
  for (int c = 0; c < curves; ++c) {
    const int64_t node = 100000 + c / 3 * 4, curve = node + 1 + c % 3;
    if (c % 3 == 0) {
      objects += "\tAnimationCurveNode: " + std::to_string(node) + ", \"AnimCurveNode::T\", \"\" {\n\t}\n";
      connections += "\tC: \"OO\"," + std::to_string(node) + ",61\n\tC: \"OP\"," + std::to_string(node) +
                     ",2,\"Lcl Translation\"\n";
    }
    const std::string n = std::to_string(keys);
    objects += "\tAnimationCurve: " + std::to_string(curve) + ", \"AnimCurve::\", \"\" {\n\t\tKeyTime: *" + n +
               " {\n\t\t\ta: " + list + "\n\t\t}\n\t\tKeyValueFloat: *" + n + " {\n\t\t\ta: " + list + "\n\t\t}\n\t}\n";
    connections += "\tC: \"OP\"," + std::to_string(curve) + "," + std::to_string(node) + ",\"d|" +
                   std::string(1, "XYZ"[c % 3]) + "\"\n";
  }
  return Motion74(objects, connections);
}

// One curve node in `count` layers on the translations of `count` nodes:
// count^2 channels from 4 count connections, unless refused.
std::string SharedCurveNode(int count) {
  std::string objects = "\tAnimationCurveNode: 70, \"AnimCurveNode::T\", \"\" {\n\t}\n", connections;
  for (int i = 0; i < count; ++i) {
    const std::string layer = std::to_string(100000 + i), node = std::to_string(1000 + i);
    objects += "\tAnimationLayer: " + layer + ", \"AnimLayer::\", \"\" {\n\t}\n\tModel: " + node +
               ", \"Model::\", \"Null\" {\n\t}\n";
    connections += "\tC: \"OO\"," + layer + ",60\n\tC: \"OO\",70," + layer + "\n\tC: \"OO\"," + node +
                   ",0\n\tC: \"OP\",70," + node + ",\"Lcl Translation\"\n";
  }
  return Motion74(objects, connections);
}

// A chain of `nodes` nodes with bone0 at its end.
std::string ManyNodes(int nodes) {
  std::string objects, connections;
  for (int i = 0; i < nodes; ++i) {
    const std::string id = std::to_string(1000 + i);
    objects += "\tModel: " + id + ", \"Model::n" + id + "\", \"Null\" {\n\t}\n";
    connections += "\tC: \"OO\"," + id + "," + (i == 0 ? std::string("0") : std::to_string(999 + i)) + "\n";
  }
  connections += "\tC: \"OO\",2," + std::to_string(999 + nodes) + "\n";
  return Motion74(objects, connections);
}

// FBX 6.1: bone0's nine channels in the first take, each with a key list
// of `keys` linear keys.
std::string LegacyKeys(int keys) {
  std::string list = "0,0,L";
  for (int k = 1; k < keys; ++k) list += ",0,0,L";
  std::string axes;
  for (const char* axis : {"X", "Y", "Z"}) {
    axes += std::string("\t\t\t\t\tChannel: \"") + axis + "\" {\n\t\t\t\t\t\tDefault: 0\n\t\t\t\t\t\tKeyVer: 4005\n" +
            "\t\t\t\t\t\tKeyCount: " + std::to_string(keys) + "\n\t\t\t\t\t\tKey: " + list + "\n\t\t\t\t\t}\n";
  }
  std::string slots;
  for (const char* slot : {"T", "R", "S"})
    slots += std::string("\t\t\t\tChannel: \"") + slot + "\" {\n" + axes + "\t\t\t\t}\n";
  return "; FBX 6.1.0 project file\nFBXHeaderExtension:  {\n\tFBXHeaderVersion: 1003\n\tFBXVersion: 6100\n}\n"
         "Objects:  {\n\tModel: \"Model::bone0\", \"Limb\" {\n\t\tVersion: 232\n\t}\n}\n"
         "Connections:  {\n\tConnect: \"OO\", \"Model::bone0\", \"Model::Scene\"\n}\n"
         "Takes:  {\n\tCurrent: \"take\"\n\tTake: \"take\" {\n\t\tLocalTime: 0,46186158000\n"
         "\t\tModel: \"Model::bone0\" {\n\t\t\tVersion: 1.1\n\t\t\tChannel: \"Transform\" {\n" +
         slots + "\t\t\t}\n\t\t}\n\t}\n}\n";
}

// Imports `motion` onto the skinned model `times` times on one loader, as a
// document naming it `times` times does; counts the manager's objects
// after (its settings, the model scene and the animation scenes).
void ImportedTimes(benchmark::State& state, const std::string& motion, int times) {
  ImportedModel model(SkinnedModel());
  Outcome outcome;
  for (auto _ : state) {
    outcome = InChild([&] {
      for (int i = 0; i < times; ++i) ImportAnimationFile(motion, model.loader);
      return static_cast<double>(model.loader.m_pManager->GetObjectCount());
    });
  }
  Report(state, outcome, motion);
  state.counters["manager_objects"] = outcome.value;
}

// A 28 KB motion file of 200^3 repeated links, and a 5 MB file of 30,000
// curves, each imported once and ten times.
void SmallFileImportedRepeatedly(benchmark::State& state) {
  static const std::string motion = TempPath("links.fbx");
  static const bool written = (WriteText(motion, RepeatedLinks(200)), true);
  (void)written;
  ImportedTimes(state, motion, static_cast<int>(state.range(0)));
}

void LargeFileImportedRepeatedly(benchmark::State& state) {
  static const std::string motion = TempPath("curves10.fbx");
  static const bool written = (WriteText(motion, ManyKeys(30000, 2)), true);
  (void)written;
  ImportedTimes(state, motion, static_cast<int>(state.range(0)));
}

// A document naming one motion file of 10,000 chained nodes and 1,500
// frames ten times, imported as the open does: within the open's work
// budget, what a file uses taken off what the next may use. Counts the
// files that loaded.
void DocumentOfOneLongChainTenTimes(benchmark::State& state) {
  static const std::string motion = TempPath("chain.fbx");
  static const bool written = (fbxbench::WriteMotion(motion, {.bones = 1, .frames = 1500, .chain = 10000}), true);
  (void)written;
  ImportedModel model(SkinnedModel());
  Outcome outcome;
  for (auto _ : state) {
    outcome = InChild([&] {
      uint64_t left = kDocumentAnimationWorkLimit;
      int loaded = 0;
      for (int i = 0; i < 10; ++i) {
        uint64_t used = 0;
        bool tooLarge = false;
        loaded += ImportAnimationFile(motion, model.loader, kAnimationByteLimit, &tooLarge, left, &used);
        left -= used;
      }
      return static_cast<double>(loaded);
    });
  }
  Report(state, outcome, motion);
  state.counters["loaded"] = outcome.value;
}

// Crafted motion files of about 3 MB, each read once by the loader.
void CraftedMotionFile(benchmark::State& state, const std::string& name, const std::string& text) {
  const std::string motion = TempPath(name);
  WriteText(motion, text);
  ImportedTimes(state, motion, 1);
  std::error_code ignored;
  std::filesystem::remove(motion, ignored);
}

}  // namespace

BENCHMARK(SmallFileImportedRepeatedly)->Arg(1)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(LargeFileImportedRepeatedly)->Arg(1)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(DocumentOfOneLongChainTenTimes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(CraftedMotionFile, ManyObjects, "objects.fbx", ManyObjects(100000))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(CraftedMotionFile, ManyCurvesOfManyKeys, "keys.fbx", ManyKeys(300, 2500))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(CraftedMotionFile, ManyCurvesOfFewKeys, "curves.fbx", ManyKeys(30000, 2))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(CraftedMotionFile, LegacyTakeOfLongKeyLists, "legacy.fbx", LegacyKeys(55000))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(CraftedMotionFile, SharedCurveNode, "shared.fbx", SharedCurveNode(20000))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(CraftedMotionFile, ManyNodes, "nodes.fbx", ManyNodes(50000))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
