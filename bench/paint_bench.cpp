// Repainting a dialog of 100, 400 and 1,600 controls beside a hidden page of
// as many, whose controls a loader changed: each of those invalidated, the
// dialog invalidated, then every WM_PAINT taken from the queue and dispatched,
// as the tools do after every step. Its floor sends each window WM_PAINT
// directly: the same painting without the queue.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench_device.h"
#include "vt/windows.h"

namespace bench {
namespace {

LRESULT PaintOnly(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
  PAINTSTRUCT paint;
  BeginPaint(window, &paint);
  EndPaint(window, &paint);
  return 0;
}

struct Dialog {
  HWND top = nullptr;
  std::vector<HWND> shown;   // the dialog and its page of controls
  std::vector<HWND> hidden;  // the controls of the hidden page
};

HWND Make(HWND parent, DWORD style, int x, int y, int w, int h) {
  HWND window = CreateWindowExW(0, u"BenchPaint", u"", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
  if (!window) std::abort();
  return window;
}

Dialog MakeDialog(int64_t controls) {
  Device();
  WNDCLASSW wc{};
  wc.lpfnWndProc = PaintOnly;
  wc.lpszClassName = u"BenchPaint";
  RegisterClassW(&wc);
  Dialog d;
  d.top = Make(nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 240, 320);
  HWND page = Make(d.top, WS_CHILD | WS_VISIBLE, 0, 20, 240, 300);
  HWND hiddenPage = Make(d.top, WS_CHILD, 0, 20, 240, 300);
  d.shown = {d.top, page};
  for (int64_t i = 0; i < controls; ++i) {
    const int x = static_cast<int>(i % 8) * 30, y = static_cast<int>(i / 8 % 30) * 10;
    d.shown.push_back(Make(page, WS_CHILD | WS_VISIBLE, x, y, 28, 9));
    d.hidden.push_back(Make(hiddenPage, WS_CHILD | WS_VISIBLE, x, y, 28, 9));
  }
  return d;
}

void Drain() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageW(&msg);
}

void Repaint(benchmark::State& state, int64_t controls) {
  Dialog d = MakeDialog(controls);
  Drain();
  for (auto _ : state) {
    for (HWND control : d.hidden) InvalidateRect(control, nullptr, TRUE);
    InvalidateRect(d.top, nullptr, TRUE);
    Drain();
  }
  DestroyWindow(d.top);
  Describe(state, controls, std::to_string(controls) + " controls");
}

void SendFloor(benchmark::State& state, int64_t controls) {
  Dialog d = MakeDialog(controls);
  Drain();
  for (auto _ : state)
    for (HWND window : d.shown) SendMessageW(window, WM_PAINT, 0, 0);
  DestroyWindow(d.top);
  Describe(state, controls, std::to_string(controls) + " controls");
}

const bool registered = [] {
  for (int64_t controls : {100, 400, 1600}) {
    const std::string base = "Repaint dialog|" + std::to_string(controls) + " controls|";
    benchmark::RegisterBenchmark((base + "total").c_str(), Repaint, controls)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((base + "floor:send-paint").c_str(), SendFloor, controls)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
}  // namespace bench
