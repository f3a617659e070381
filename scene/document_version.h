#pragma once
// The version of the document being read or last written. The document's
// Serialize sets it (0.51 when writing, the file's value when reading); the
// scene's Serialize reads it to choose the layout while loading: below 0.4
// without the smoothing angle, below 0.51 without the frame-rate choice.
extern float g_documentVersion;
