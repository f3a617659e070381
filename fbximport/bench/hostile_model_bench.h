#pragma once
// The benchmark of hostile model files, run in a process of its own.

// "fbximport_bench --single hostile PATH": opens the model file at `path`
// and prints the peak memory it added (MB), its time (ms) and its models.
int HostileSingleMain(const char* path);
