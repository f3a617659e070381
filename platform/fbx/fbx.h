#pragma once
// The FBX reader: include this for the whole SDK-shaped API.
#include "platform/fbx/document.h"
#include "platform/fbx/manager.h"
#include "platform/fbx/math.h"
#include "platform/fbx/scene.h"
#include "platform/fbx/time.h"
