#pragma once
// The animation import: one FBX motion file into one bone animation of
// every model of the scene.

#include <cstddef>
#include <cstdint>
#include <string>

class CFbxLoader;
class CVelmora3D;

// The most memory that the frames of all the scene's animations may take
// together, a new animation's included: one motion file may take whatever
// the scene's animations leave of it. Counted as the frames are held: per
// frame of a model, its matrices of 64 bytes (a whole palette of 128 for a
// model without bones), its list's heap block and its entry in the
// animation. A minute at 60 frames per second on 20 meshes without bones
// takes about 590 MB, on 20 meshes of 60 bones about 280 MB.
inline constexpr size_t kAnimationByteLimit = size_t{2} << 30;

// The most frames one take may have, 2^19 (2 h 25 min at 60 frames per
// second): every frame evaluates the motion file's nodes, so a take of
// many frames of few bones, which the byte limit lets through, is bounded
// in time too.
inline constexpr int32_t kTakeFrameLimit = int32_t{1} << 19;

// The most work the import of one motion file may take over all its
// frames, in fbx::EvaluationWork's units: per frame, the nodes that the
// models' bones and meshes name and their ancestors with their animation
// channels, and the models' palettes (2 each, and 1 per bone matrix, or 2
// for the identities of a model without bones). A unit takes about 0.1
// microseconds at most, so a motion file within it imports in about ten
// seconds at most; a take of 60 bones baked for ten minutes at 60 frames a
// second needs 57 to 84 million, by its inherit type and RotationActive.
inline constexpr uint64_t kAnimationWorkLimit = 100'000'000;

// The most work one frame may take, in the same units: the drawing
// evaluates the motion file's nodes at every drawn time, so a frame takes
// about 0.1 s at most whatever the take's length. 1,000 bones with
// weighted cubic curves take about 98,000 to 131,000 units a frame, by
// their inherit type and RotationActive.
inline constexpr uint64_t kFrameWorkLimit = 1'000'000;

// The most work a frame of a real rig takes per bone matrix it stores, in
// the same units: a bone with RotationActive, of the costliest inherit type
// (Rrs, which evaluates its parent's scaling again), with one layer of
// curves without weighted tangents on each axis of its translation,
// rotation and scaling, under a parent animated alike, counts 37 and its
// matrix 1; the rest leaves room for the nodes above the bones and the
// palettes' own work. 60 bones under an animated Armature take 1,774 units
// a frame with the FBX default inherit type (RrSs), about 30 a bone, and
// 2,316 at the costliest, under 39 a bone.
inline constexpr uint64_t kRigWorkPerBoneMatrix = 40;

// The most work the motion files of one document may take together as its
// open imports them, in the same units: that of real rigs whose frames fill
// kAnimationByteLimit, where each stored bone matrix takes at least its 64
// bytes: 1.34 billion units, about two to three minutes at most (2 min
// 40 s measured by fbximport_bench's DocumentOfTakesAtTheWorkLimit). The
// frames of fifteen ten-minute takes of 60 bones fit in the byte limit,
// and their work in this one, whatever their inherit type.
inline constexpr uint64_t kDocumentAnimationWorkLimit = kRigWorkPerBoneMatrix * (kAnimationByteLimit / 64);

// What the frames of the scene's animations take now, as counted against
// the byte limit of ImportAnimationFile: a walk over every stored frame.
size_t AnimationFrameBytes(const CVelmora3D& scene);

// Shows "アニメーション読み込み失敗", as for a motion file refused for its
// size, for one that is refused before it is read.
void ReportAnimationRefused();

// Imports the motion file `path` (UTF-8, this machine's path; a name
// without folder is taken from the current directory) with `loader`, which
// holds the model file, and appends to every model of g_pScene an animation
// named after the file (made unique among the first model's animations)
// with one bone palette per frame of 1/60 s, from time 0 up to, not
// including, the end of the file's first take. False, with nothing changed,
// when the loader holds no material record (no message), when the motion
// file cannot be read or has no take (after the loader's message), and,
// after "アニメーション読み込み失敗", when the file passes a limit of the
// FBX reader, its take has more than kTakeFrameLimit frames, would take
// more work than kAnimationWorkLimit or than `workLimit` (what an open's
// other motion files leave of its budget), or a frame of it more than
// kFrameWorkLimit, or its frames would take the scene's animations past
// `byteLimit` bytes (the animation scene and its node map then stay those
// of the motion file loaded before) or when memory runs out during the
// import (whatever it added to the models is taken back); `tooLarge`, when
// given, then tells that the file was refused for its size alone.
// `workUsed`, when given, receives the work of sampling the file's frames
// once the loader has accepted it (the loader's m_animationWork), else 0.
// `storedBytes`, when given, holds what the frames of the scene's
// animations take now, as counted against `byteLimit`, in place of walking
// them (an open importing many files keeps it as it goes), and receives
// what they take after the import. True also when the scene has no model.
bool ImportAnimationFile(const std::string& path, CFbxLoader& loader, size_t byteLimit = kAnimationByteLimit,
                         bool* tooLarge = nullptr, uint64_t workLimit = kAnimationWorkLimit,
                         uint64_t* workUsed = nullptr, size_t* storedBytes = nullptr);
