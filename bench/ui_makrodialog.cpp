// Opening a macro of a full table (50 macros of 50 actions, texts of 255 characters) by a
// double-click on its row, until the macro dialog has painted itself and its 50 action rows,
// against opening the empty dialog of a new macro with a plain list of the same size in place of
// its action list, filled with the same 50 rows cut to what can show, until it has painted, in
// the same run: in-process, offscreen, alternating, median of the runs. A second figure, a time
// alone, runs on after the dialog ends unchanged until the main list, rebuilt, has painted.
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMainWindow>
#include <QStringList>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common.h"
#include "platform/window/application.h"
#include "platform/window/dialog.h"
#include "platform/window/listctrl.h"
#include "platform/window/modalhook.h"
#include "platform/window/programfolder.h"
#include "res/resource.h"
#include "shown.h"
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

// Notes whether each watched widget has received a paint event since it was armed.
class PaintWatch : public QObject {
public:
    void Watch(QWidget* widget) {
        widget->installEventFilter(this);
        m_painted[widget] = false;
    }
    void Arm() {
        for (auto& entry : m_painted) entry.second = false;
    }
    // Lets the windows work until every watched widget has painted; false after the deadline.
    bool WaitPainted() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!AllPainted() && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents();
        return AllPainted();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const auto found = m_painted.find(watched);
            if (found != m_painted.end()) found->second = true;
        }
        return false;
    }

private:
    bool AllPainted() const {
        for (const auto& entry : m_painted)
            if (!entry.second) return false;
        return !m_painted.empty();
    }

    std::map<QObject*, bool> m_painted;
};

QWidget* ShownDialog() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && qobject_cast<QDialog*>(window)) return window;
    return nullptr;
}

// The rows of a list with their whole texts, as the list holds them.
std::vector<QStringList> RowTexts(const QTreeWidget& list) {
    std::vector<QStringList> rows;
    for (int r = 0; r < list.topLevelItemCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < list.columnCount(); ++c) cells << list.topLevelItem(r)->text(c);
        rows.push_back(cells);
    }
    return rows;
}

// The floor's list: a QTreeWidget drawn by the style's own delegate, in place of `list` and of
// its size, font and columns, holding `rows` with each text cut to what can show in its column
// within the style's text margins; one row height and no tree indent, as there. `list` is
// hidden, so that one list paints.
QTreeWidget* PutPlainList(QTreeWidget& list, const std::vector<QStringList>& rows) {
    auto* plain = new QTreeWidget(list.parentWidget());
    plain->setGeometry(list.geometry());
    plain->setFont(list.font());
    plain->setRootIsDecorated(false);
    plain->setUniformRowHeights(true);
    QStringList headings;
    for (int c = 0; c < list.columnCount(); ++c) headings << list.headerItem()->text(c);
    plain->setHeaderLabels(headings);
    plain->header()->setStretchLastSection(false);
    for (int c = 0; c < list.columnCount(); ++c) plain->setColumnWidth(c, list.columnWidth(c));
    const QFontMetrics metrics(plain->font());
    const int margin =
        plain->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, plain) + 1;
    QList<QTreeWidgetItem*> items;
    for (QStringList cells : rows) {
        // Cut within the timed opening, as our list cuts its texts when it paints them.
        for (int c = 0; c < cells.size(); ++c)
            cells[c] = Shown(cells[c], metrics, plain->columnWidth(c) - 2 * margin);
        items << new QTreeWidgetItem(cells);
    }
    plain->addTopLevelItems(items);
    list.hide();
    plain->show();
    return plain;
}

// Takes the time when the dialog has painted itself and its lists, counts its action rows and
// ends it unchanged; from then on, paints of the main list count for the rebuild. For the floor
// (`plain`), a plain list with the rows of the first macro opened stands in for the action list.
class Stopwatch : public window::ModalHook {
public:
    explicit Stopwatch(PaintWatch& mainList) : m_mainList(mainList) {}

    int OnMessageBox(const window::MessageBoxCall&) override {
        ++boxes;
        return window::IDOK;
    }
    void OnModal(window::Dialog& dialog) override {
        shownAt = Monotonic();
        QWidget* widget = ShownDialog();
        QTreeWidget* actions = widget ? widget->findChild<QTreeWidget*>() : nullptr;
        plainRows = plain && actions ? PutPlainList(*actions, m_rows)->topLevelItemCount() : -1;
        PaintWatch watch;
        if (widget) {
            watch.Watch(widget);
            for (QTreeWidget* tree : widget->findChildren<QTreeWidget*>())
                if (tree->isVisible()) watch.Watch(tree->viewport());
        }
        painted = watch.WaitPainted();
        paintedAt = Monotonic();
        const auto* list = dialog.GetDlgItem<window::ListCtrl>(res::IDC_AKTIONEN);
        rows = list ? list->GetItemCount() : -1;
        if (!plain && actions && m_rows.empty()) m_rows = RowTexts(*actions);
        m_mainList.Arm();
        dialog.EndDialog(window::IDCANCEL);
    }

    bool plain = false;
    long long shownAt = 0;  // show() returned
    long long paintedAt = 0;
    bool painted = false;
    int rows = -1;
    int plainRows = -1;
    int boxes = 0;

private:
    PaintWatch& m_mainList;
    std::vector<QStringList> m_rows;
};

// Lets the windows finish what is pending (layouts, painting), as they do before the user's
// next click.
void Settle() {
    QEventLoop loop;
    for (int i = 0; i < 100 && loop.processEvents(); ++i) {}
}

// Milliseconds from the click to show(), to the dialog painted, and to the main list rebuilt
// and painted after the dialog ended.
struct Open {
    double shown = 0, painted = 0, rebuilt = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 101;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char pattern[] = "/tmp/korvo-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string folder = pattern;
    bool ok = true;
    std::vector<double> openMs, openShownMs, closedMs, newMs, newShownMs, ratios;
    {
        store::MakroTable table = FullTable();
        table.folder = folder;
        ok = store::SaveTable(table, store::MakroFilePath(table));
        window::Application application(argc, argv);
        window::ScopedProgramFolder programFolder(folder);
        PaintWatch mainList;
        Stopwatch stopwatch(mainList);
        window::ScopedModalHook hook(stopwatch);
        ui::CKorvoZantApp app;
        ok = ok && app.InitInstance();
        ui::CKorvoZantView& view = app.MainFrame()->View();
        ok = ok && view.List().GetItemCount() == store::kMaxMacros;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!qobject_cast<QMainWindow*>(window)) continue;
            for (QTreeWidget* tree : window->findChildren<QTreeWidget*>())
                mainList.Watch(tree->viewport());
        }
        // The new macro's slot lies in a store of its own, so that the full table stays full.
        store::CMyListCtrl spare;
        const auto openRow = [&](int row) {
            // The first click of the double-click selects the row.
            view.List().SetItemSelected(row, true);
            Settle();
            const long long start = Monotonic();
            // What the list sends on a double-click on the row.
            view.OnNotify(res::IDC_MAKROLIST, window::NM_DBLCLK, row);
            ok = ok && stopwatch.painted && stopwatch.rows == store::kMaxActions &&
                 mainList.WaitPainted();
            const long long rebuilt = Monotonic();
            return Open{static_cast<double>(stopwatch.shownAt - start) / 1e6,
                        static_cast<double>(stopwatch.paintedAt - start) / 1e6,
                        static_cast<double>(rebuilt - start) / 1e6};
        };
        const auto openNew = [&] {
            Settle();
            stopwatch.plain = true;
            const long long start = Monotonic();
            {
                ui::CMakroAttributes dialog(&spare, 0, 1);
                dialog.DoModal();
            }
            stopwatch.plain = false;
            ok = ok && stopwatch.painted && stopwatch.rows == 0 &&
                 stopwatch.plainRows == store::kMaxActions;
            return Open{static_cast<double>(stopwatch.shownAt - start) / 1e6,
                        static_cast<double>(stopwatch.paintedAt - start) / 1e6, 0};
        };
        for (int i = 0; i < runs + 3 && ok; ++i) {
            // Alternating order, so that neither gains from what the other leaves behind; the
            // first opens a macro, whose rows the floor then paints.
            Open open, empty;
            if (i % 2 == 0) {
                open = openRow(i % store::kMaxMacros);
                empty = openNew();
            } else {
                empty = openNew();
                open = openRow(i % store::kMaxMacros);
            }
            if (i < 3) continue;  // warm-up: fonts, styles, first allocations
            openShownMs.push_back(open.shown);
            openMs.push_back(open.painted);
            closedMs.push_back(open.rebuilt);
            newShownMs.push_back(empty.shown);
            newMs.push_back(empty.painted);
            ratios.push_back(open.painted / empty.painted);
        }
        ok = ok && stopwatch.boxes == 0;
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    if (!ok) {
        std::fprintf(stderr, "a dialog did not open as expected\n");
        return 1;
    }
    // The toolkit took the user's locale into the C library; the figures read alike in all.
    std::setlocale(LC_NUMERIC, "C");
    constexpr double kGoal = 1.5;
    const double ratio = Median(ratios);
    std::printf("ui macro dialog, full table (50 x 50), %d alternating pairs, offscreen\n", runs);
    std::printf(
        "  double-click, 50 actions, until painted:           %8.2f ms (median; at show() "
        "%.2f ms)\n",
        Median(openMs), Median(openShownMs));
    std::printf(
        "  new macro, 50 rows in a plain list, until painted: %8.2f ms (median; at show() "
        "%.2f ms)\n",
        Median(newMs), Median(newShownMs));
    std::printf("  ratio %.2f, median of the pairs' ratios (goal <= %.2f): %s\n", ratio, kGoal,
                ratio <= kGoal ? "met" : "MISSED");
    std::printf(
        "    floor: the empty dialog of a new macro with a plain list of the same size in place "
        "of its action list, painting the same 50 rows with each text cut to what can show as it "
        "opens; opened in the same run\n");
    std::printf(
        "  double-click to the main list rebuilt and painted after the dialog ends: "
        "%.2f ms (median; a time alone, with no floor and no goal)\n",
        Median(closedMs));
    return 0;
}
