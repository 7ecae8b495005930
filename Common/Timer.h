// The process clock: seconds since the process started, from a monotonic counter.
#pragma once

class Timer {
public:
    // Seconds since static initialisation of the program, as a float.
    static float GetTime();
};
