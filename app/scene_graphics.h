#pragma once
// The application's one road to the renderer and to the document's FBX
// loader, so the views do not depend on how those are reached.

namespace framework {
class Document;
}
namespace gpu {
class Window;
}

// Sets up the scene's graphics objects on `window`; false on failure.
bool InitSceneDevice(gpu::Window* window);

// Draws one frame of the scene with the loader of `document` (may be null:
// nothing is drawn).
void RenderScene(framework::Document* document);

// The view's new client size in pixels.
void ResizeScene(int width, int height);

// Clears the scene and releases its graphics objects.
void ReleaseSceneDevice();
