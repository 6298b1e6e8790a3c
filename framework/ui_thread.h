#pragma once
// The hand-off from a worker thread to the UI thread.

#include <functional>
#include <stop_token>

// Runs fn on the UI thread while the caller waits; on the UI thread it runs
// fn directly. Returns false, and fn never runs, when stop is requested
// before fn has started.
bool RunOnUiThread(const std::function<void()>& fn, std::stop_token stop);
