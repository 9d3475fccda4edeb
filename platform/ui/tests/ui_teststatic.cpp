// A static library with resources: the tables belong to each module that links it.
int qelplatformui_teststatic_marker() { return 1; }
