#pragma once
// The animation list's work on the scene (through g_pScene), without a
// window. Row i stands for animation i of the first model.

#include <string>
#include <vector>

#include "app/list_rows.h"

class CVelmora3D;

// Columns "アニメーション名" (130) and "最後" (50).
const std::vector<ListColumn>& AnimationListColumns();

// One row per animation of the first model: its name and its last frame
// number (frame count - 1, "%d"). None without a model.
std::vector<ListRow> AnimationListRows(const CVelmora3D& scene);

// The operations below work on g_pScene and do nothing while it is null.

// The press's selection: the rows of `selectedRows` (ascending) that are
// animations of the first model; the current frame goes back to 0 when there
// is one. A `rowUnderCursor` that is an animation becomes the current one.
std::vector<int> CollectAnimationSelection(const std::vector<int>& selectedRows, int rowUnderCursor);

// Commands 32783 (first frame) and 32784 (delete) on the rows of
// `selection`, from the last to the first. 32782 (load) is the document's and
// is not handled here. Empties `selection`. The caller then announces hint 1
// and sets the modified flag.
void RunAnimationCommand(int command, std::vector<int>& selection);

enum class AnimationRename { Unchanged, NameTaken, Renamed };

// In-place rename of the current animation to `text`: empty text changes
// nothing; a name another animation of the first model has (ASCII letters
// without case) gives NameTaken without a change; otherwise the first model's
// current animation takes the name.
AnimationRename RenameCurrentAnimation(const std::string& text);

// The first model's animation `index` takes `name`. An index that
// is not an animation of the first model changes nothing.
void SetAnimationName(int index, const std::string& name);

// Every model whose list holds `index` loses that animation.
void EraseAnimationFromModels(int index);

// In every model holding `index`, that animation keeps only its first frame;
// one without frames gets one frame with no matrices.
void KeepFirstFrame(int index);
