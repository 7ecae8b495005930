// The statistics window.
#include "demo/StatsWindow.h"

#include "Common/Format.h"
#include "client/Framework/Framework.h"
#include "client/Gui/Label.h"
#include "client/ResMngr/ResMngr.h"
#include "client/Res_d3d/FontMetrics.h"

StatsWindow::StatsWindow(const math::RECTF& rect) : Window(rect, "Statystyki") {
    label = new gui::Label(this, "", res::TEXT_TOP | res::TEXT_LEFT | res::TEXT_NO_WRAP);
    OnRectChange();
}

void StatsWindow::OnRectChange() {
    math::RECTF client;
    GetClientRect(client);
    float w = client.Width(), h = client.Height();
    // Leaves 8 units on the left and top and 16 on the right and bottom.
    label->SetRect(math::RECTF(8, 8, w - 16, h - 16));
}

void StatsWindow::Refresh() {
    res::Stats stats = res::GetManager().GetStats();
    // Each # takes the next % argument in order, so adding a figure means adding a placeholder and
    // an argument at the same position; the whole text is rebuilt on each call.
    label->Text = (Format("Frame=#, FPS=#\nDraws=#, Primitives=#\nResources=#, Loaded=#, "
                          "Locked=#\nPhysMem=#%, TexFree=#MB") %
                   frame::GetFrameNumber() % frame::GetFPS() % frame::GetDrawCount() %
                   frame::GetPrimitiveCount() % stats.resourceCount % stats.loadedCount %
                   stats.lockedCount % stats.memoryLoad % stats.textureMemoryMB)
                      .str();
}
