// Opening a macro of a full table (50 macros of 50 actions, texts of 255 characters) by a
// double-click on its row, until the macro dialog is shown with its 50 action rows, against
// opening the empty dialog of a new macro in the same run: in-process, offscreen, alternating,
// median of the runs.
#include <QEventLoop>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "common.h"
#include "platform/window/application.h"
#include "platform/window/dialog.h"
#include "platform/window/listctrl.h"
#include "platform/window/modalhook.h"
#include "platform/window/programfolder.h"
#include "res/resource.h"
#include "store/makrofile.h"
#include "store/mylistctrl.h"
#include "ui/korvozantapp.h"
#include "ui/makroattributes.h"

namespace {

namespace fs = std::filesystem;
using namespace korvo;

long long Monotonic() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Takes the time when the dialog is shown, counts its action rows and ends it unchanged.
class Stopwatch : public window::ModalHook {
public:
    int OnMessageBox(const window::MessageBoxCall&) override {
        ++boxes;
        return window::IDOK;
    }
    void OnModal(window::Dialog& dialog) override {
        shownAt = Monotonic();
        const auto* list = dialog.GetDlgItem<window::ListCtrl>(res::IDC_AKTIONEN);
        rows = list ? list->GetItemCount() : -1;
        dialog.EndDialog(window::IDCANCEL);
    }

    long long shownAt = 0;
    int rows = -1;
    int boxes = 0;
};

// Lets the windows finish what is pending (layouts, painting), as they do before the user's
// next click.
void Settle() {
    QEventLoop loop;
    for (int i = 0; i < 100 && loop.processEvents(); ++i) {}
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 101;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char pattern[] = "/tmp/korvo-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string folder = pattern;
    bool ok = true;
    std::vector<double> openMs, newMs;
    {
        store::MakroTable table = FullTable();
        table.folder = folder;
        ok = store::SaveTable(table, store::MakroFilePath(table));
        window::Application application(argc, argv);
        window::ScopedProgramFolder programFolder(folder);
        Stopwatch stopwatch;
        window::ScopedModalHook hook(stopwatch);
        ui::CKorvoZantApp app;
        ok = ok && app.InitInstance();
        ui::CKorvoZantView& view = app.MainFrame()->View();
        ok = ok && view.List().GetItemCount() == store::kMaxMacros;
        // The new macro's slot lies in a store of its own, so that the full table stays full.
        store::CMyListCtrl spare;
        const auto openRow = [&](int row) {
            // The first click of the double-click selects the row.
            view.List().SetItemSelected(row, true);
            Settle();
            const long long start = Monotonic();
            // What the list sends on a double-click on the row.
            view.OnNotify(res::IDC_MAKROLIST, window::NM_DBLCLK, row);
            ok = ok && stopwatch.rows == store::kMaxActions;
            return static_cast<double>(stopwatch.shownAt - start) / 1e6;
        };
        const auto openNew = [&] {
            Settle();
            const long long start = Monotonic();
            {
                ui::CMakroAttributes dialog(&spare, 0, 1);
                dialog.DoModal();
            }
            ok = ok && stopwatch.rows == 0;
            return static_cast<double>(stopwatch.shownAt - start) / 1e6;
        };
        for (int i = 0; i < runs + 3 && ok; ++i) {
            // Alternating order, so that neither gains from what the other leaves behind.
            double open = 0, empty = 0;
            if (i % 2 == 0) {
                open = openRow(i % store::kMaxMacros);
                empty = openNew();
            } else {
                empty = openNew();
                open = openRow(i % store::kMaxMacros);
            }
            if (i < 3) continue;  // warm-up: fonts, styles, first allocations
            openMs.push_back(open);
            newMs.push_back(empty);
        }
        ok = ok && stopwatch.boxes == 0;
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    if (!ok) {
        std::fprintf(stderr, "a dialog did not open as expected\n");
        return 1;
    }
    const double ratio = Median(openMs) / Median(newMs);
    std::printf("ui macro dialog, full table (50 x 50), median of %d runs, offscreen\n", runs);
    std::printf("  double-click, 50 actions: %8.2f ms\n", Median(openMs));
    std::printf("  new macro, empty dialog:  %8.2f ms\n", Median(newMs));
    std::printf("  ratio %.2f (goal <= 1.50): %s\n", ratio, ratio <= 1.5 ? "met" : "MISSED");
    return 0;
}
