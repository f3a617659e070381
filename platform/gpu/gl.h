#pragma once
// OpenGL for the layer's own files only. The core functions are declared
// here and resolved through GLVND's dispatch library, which serves whichever
// context is current (EGL or GLX).

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
