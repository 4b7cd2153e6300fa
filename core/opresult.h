#pragma once
// What an operation that reports its outcome answers, with the numbers the
// program has always used for them: done (1), nothing to do (0), failed (-1).
// A type of its own, so that the compiler checks every comparison and switch.

enum class TOpResult : int { Failed = -1, Nothing = 0, Done = 1 };
