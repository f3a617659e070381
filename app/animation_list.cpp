/*
 * Turns the first model's animations into list rows and applies the list's selection, command and
 * rename actions to the global scene. Rows are animation indices of the first model.
 * CollectAnimationSelection filters a press's rows against them. RunAnimationCommand then works on
 * that selection from the last row to the first, so erasing one index does not shift the ones
 * still to come. RenameCurrentAnimation checks the name against the first model before
 * SetAnimationName writes it. Every operation except the row and column builders goes through
 * g_pScene and returns early while it is null.
 */
#include "app/animation_list.h"

#include "platform/framework/text.h"
#include "res/resource.h"
#include "scene/velmora3d.h"

namespace {

// A row is judged valid against the first model only; other models may hold fewer or more
// animations.
bool IsFirstModelAnimation(const CVelmora3D& scene, int row) {
  return !scene.m_models.empty() && row >= 0 &&
         row < static_cast<int>(scene.m_models.front().m_animations.size());
}

bool IsIndexOf(int index, size_t size) { return index >= 0 && index < static_cast<int>(size); }

}  // namespace

const std::vector<ListColumn>& AnimationListColumns() {
  static const std::vector<ListColumn> columns = {{"アニメーション名", 130}, {"最後", 50}};
  return columns;
}

std::vector<ListRow> AnimationListRows(const CVelmora3D& scene) {
  std::vector<ListRow> rows;
  if (scene.m_models.empty()) return rows;
  const auto& animations = scene.m_models.front().m_animations;
  for (size_t i = 0; i < animations.size(); ++i) {
    // The subtraction is done in long long, so an animation with no frames shows -1 instead of a
    // wrapped value; 12 frames show as 11.
    const long long last = static_cast<long long>(animations[i].frames.size()) - 1;
    rows.push_back({static_cast<long>(i), {animations[i].name, framework::Format("%lld", last)}});
  }
  return rows;
}

std::vector<int> CollectAnimationSelection(const std::vector<int>& selectedRows, int rowUnderCursor) {
  std::vector<int> selection;
  if (g_pScene == nullptr) return selection;
  CVelmora3D& scene = *g_pScene;
  for (int row : selectedRows) {
    if (IsFirstModelAnimation(scene, row)) {
      selection.push_back(row);
      // Each accepted row sets the current frame back to 0, so any non-empty selection restarts at
      // frame 0.
      scene.m_currentFrame = 0.0f;
    }
  }
  if (IsFirstModelAnimation(scene, rowUnderCursor)) scene.m_currentAnimation = rowUnderCursor;
  return selection;
}

void RunAnimationCommand(int command, std::vector<int>& selection) {
  if (g_pScene == nullptr) return;
  CVelmora3D& scene = *g_pScene;
  if (command == ID_ANIMATION_FIRST_FRAME) {
    // Each selected index is cut down to its first frame in every model that holds it.
    for (auto it = selection.rbegin(); it != selection.rend(); ++it) KeepFirstFrame(*it);
    scene.m_currentFrame = 0.0f;
  } else if (command == ID_ANIMATION_DELETE) {
    // Erasing from the back keeps the smaller indices still waiting valid. With the selection {1,
    // 3}, erasing 3 first leaves animation 1 in place; erasing 1 first would shift the old 3 to 2.
    for (auto it = selection.rbegin(); it != selection.rend(); ++it) {
      const int entry = *it;
      // The same index is removed from the materials list, from every model and from the files
      // list, each only where it is in range.
      if (IsIndexOf(entry, scene.m_animationMaterials.size())) {
        scene.m_animationMaterials.erase(scene.m_animationMaterials.begin() + entry);
      }
      EraseAnimationFromModels(entry);
      if (IsIndexOf(entry, scene.m_animationFiles.size())) {
        scene.m_animationFiles.erase(scene.m_animationFiles.begin() + entry);
      }
    }
    // After a delete the old current index may no longer exist, so the current animation and the
    // frame both go back to 0.
    scene.m_currentAnimation = 0;
    scene.m_currentFrame = 0.0f;
  }
  selection.clear();
}

AnimationRename RenameCurrentAnimation(const std::string& text) {
  if (text.empty() || g_pScene == nullptr) return AnimationRename::Unchanged;
  CVelmora3D& scene = *g_pScene;
  const int current = scene.m_currentAnimation;
  // The row shown may be stale; a current animation the first model does not
  // hold cannot be renamed.
  if (!IsFirstModelAnimation(scene, current)) return AnimationRename::Unchanged;
  const auto& animations = scene.m_models.front().m_animations;
  for (size_t i = 0; i < animations.size(); ++i) {
    // The current row is skipped, so renaming an animation to its own name, or to a change of case
    // of it, succeeds.
    if (static_cast<int>(i) != current && framework::EqualsNoCase(animations[i].name, text)) {
      return AnimationRename::NameTaken;
    }
  }
  SetAnimationName(current, text);
  return AnimationRename::Renamed;
}

void SetAnimationName(int index, const std::string& name) {
  if (g_pScene == nullptr || !IsFirstModelAnimation(*g_pScene, index)) return;
  g_pScene->m_models.front().m_animations[index].name = name;
}

void EraseAnimationFromModels(int index) {
  if (g_pScene == nullptr) return;
  for (CModel& model : g_pScene->m_models) {
    if (IsIndexOf(index, model.m_animations.size())) model.m_animations.erase(model.m_animations.begin() + index);
  }
}

void KeepFirstFrame(int index) {
  if (g_pScene == nullptr) return;
  for (CModel& model : g_pScene->m_models) {
    if (IsIndexOf(index, model.m_animations.size())) model.m_animations[index].frames.resize(1);
  }
}
