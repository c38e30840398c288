// The floor of the start-up benchmark: what any program showing the full table does, with plain
// means, started and ended the same way as the program. It reads "Makro.dat" from its folder
// through a 64 KiB buffer into the empty table built in new memory, and shows a plain Qt main
// window with the same menus, a tool bar of the same six pictures, and a plain QTreeWidget of
// the same size, font and columns holding the main list's rows, each text cut to what can show.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QStringList>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/cp1252.h"
#include "res/mainframe.h"
#include "res/strings.h"
#include "shown.h"
#include "store/commandtable.h"
#include "store/makrotable.h"
#include "store/rowtexts.h"

namespace {

using korvo::store::kMaxActions;
using korvo::store::kMaxMacros;
using korvo::store::Makro;
using korvo::store::MakroTable;

// The file as it comes through a 64 KiB buffer, taken field by field.
class Bytes {
public:
    explicit Bytes(int fd) : m_fd(fd) {}

    bool Copy(void* to, std::size_t n) {
        auto* out = static_cast<unsigned char*>(to);
        while (n > 0) {
            if (m_at == m_end) {
                const ssize_t got = ::read(m_fd, m_buffer, sizeof m_buffer);
                if (got <= 0) return false;
                m_at = m_buffer;
                m_end = m_buffer + got;
            }
            const auto part = std::min(n, static_cast<std::size_t>(m_end - m_at));
            std::memcpy(out, m_at, part);
            out += part;
            m_at += part;
            n -= part;
        }
        return true;
    }
    // A little-endian number of the field's size.
    template <typename T>
    bool Number(T& field) {
        unsigned char bytes[sizeof field];
        if (!Copy(bytes, sizeof bytes)) return false;
        std::make_unsigned_t<T> value = 0;
        for (std::size_t i = sizeof bytes; i-- > 0;)
            value = static_cast<decltype(value)>(value << 8 | bytes[i]);
        field = static_cast<T>(value);
        return true;
    }
    // A length byte and its text.
    bool Text(korvo::store::FixedText& text) {
        unsigned char length = 0;
        char bytes[256];
        if (!Copy(&length, 1) || !Copy(bytes, length)) return false;
        text.assign(bytes, length);
        return true;
    }

private:
    int m_fd;
    unsigned char m_buffer[64 * 1024];
    unsigned char* m_at = m_buffer;
    unsigned char* m_end = m_buffer;
};

// Fills the empty table with the file's fields in the order it holds them.
bool ReadTable(MakroTable& table, const QString& path) {
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    Bytes in(fd);
    bool ok = in.Number(table.count) && in.Number(table.houseCode) && table.count >= 0 &&
              table.count <= kMaxMacros;
    for (int i = 0; ok && i < table.count; ++i) {
        Makro& m = table.macros[static_cast<std::size_t>(i)];
        ok = in.Number(m.actionCount) && m.actionCount >= 0 && m.actionCount <= kMaxActions &&
             in.Text(m.name) && in.Number(m.houseCode) && in.Number(m.address) &&
             in.Number(m.command) && in.Number(m.flags) && in.Number(m.time) && in.Number(m.input);
        for (int j = 0; ok && j < m.actionCount; ++j) {
            auto& a = m.actions[static_cast<std::size_t>(j)];
            ok = in.Number(a.houseCode) && in.Number(a.address) && in.Number(a.command) &&
                 in.Number(a.timeByte) && in.Text(a.comment);
        }
    }
    ::close(fd);
    return ok;
}

QString Unicode(std::string_view cp1252) {
    const std::u32string text = korvo::base::Cp1252ToUnicode(cp1252);
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

// Two bits a digit, 1 to 4, the first digit in the highest bits.
QString Digits(unsigned packed, int digits) {
    QString text;
    for (int d = digits - 1; d >= 0; --d) text += QChar(u'1' + (packed >> (2 * d) & 3));
    return text;
}

// The seven cells of a macro's row in the main list.
QStringList RowTexts(const Makro& m) {
    static const korvo::store::CommandTable commands;
    QStringList cells{Unicode(m.name), {}, {}, {}, {}, {}, {}};
    if (korvo::store::IsRadioCommand(m.command)) {
        cells[1] = Digits(m.houseCode, 8);
        cells[2] = Digits(m.address, 4);
        cells[3] = Unicode(commands.cmdText[m.command]);
    }
    if (m.input >= 1 && m.input <= korvo::store::kInputs)
        cells[4] = QStringLiteral("Eingang %1").arg(m.input);
    if (m.flags == 0) {
        cells[5] = QStringLiteral("nein");
    } else if (m.flags & korvo::store::kIntervalFlag) {
        cells[5] = QStringLiteral("Intervall");
    } else {
        // Bit 0 is Sunday, which the list shows last, with a blank behind the last day.
        static const char* const kDays[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
        QStringList days;
        for (int d = 1; d <= 7; ++d)
            if (m.flags & 1 << d % 7) days << QString::fromLatin1(kDays[d % 7]);
        cells[5] = days.join(QStringLiteral(", ")) + u' ';
    }
    if (m.time != korvo::store::kUnscheduled)
        cells[6] = QString::asprintf("%02d:%02d", m.time >> 8, m.time & 0xFF);
    return cells;
}

// The menus of the main window, from the same entries.
void AddMenus(QMenuBar& bar) {
    std::vector<QMenu*> open;
    for (const auto& entry : korvo::res::MainMenu()) {
        using Kind = korvo::window::MenuKind;
        if (entry.kind == Kind::Popup)
            open.push_back(open.empty() ? bar.addMenu(Unicode(entry.text))
                                        : open.back()->addMenu(Unicode(entry.text)));
        else if (entry.kind == Kind::End)
            open.pop_back();
        else if (entry.kind == Kind::Separator)
            open.back()->addSeparator();
        else
            open.back()->addAction(Unicode(entry.text));
    }
}

// A plain tool bar with the same pictures and gaps as the main window's, each with its tip.
void AddToolBar(QMainWindow& window) {
    const auto& toolbar = korvo::res::MainToolbar();
    const QPixmap strip(toolbar.bitmap);
    QToolBar* bar = window.addToolBar(QString());
    bar->setMovable(false);
    // As high as the program's button row, so that the list below has the same size.
    bar->setFixedHeight(26);
    bar->setIconSize(QSize(toolbar.imageWidth, toolbar.imageHeight));
    int picture = 0;
    for (const int id : toolbar.items) {
        if (id == 0) {
            bar->addSeparator();
            continue;
        }
        const QPixmap icon =
            strip.copy(picture++ * toolbar.imageWidth, 0, toolbar.imageWidth, toolbar.imageHeight);
        bar->addAction(QIcon(icon), Unicode(korvo::res::CommandTip(id)));
    }
}

// A plain list of the main list's font and columns with the table's rows, each text cut to what
// can show in its column within the style's text margins.
QTreeWidget* PlainList(const MakroTable& table, QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    QFont font = list->font();
    font.setStretch(QFont::Condensed);
    list->setFont(font);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    QStringList headings;
    for (const auto& column : korvo::store::kMacroColumns) headings << Unicode(column.header);
    list->setHeaderLabels(headings);
    list->header()->setStretchLastSection(false);
    for (int c = 0; c < headings.size(); ++c)
        list->setColumnWidth(c, korvo::store::kMacroColumns[static_cast<std::size_t>(c)].width);
    const QFontMetrics metrics(font);
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < table.count; ++i) {
        QStringList cells = RowTexts(table.macros[static_cast<std::size_t>(i)]);
        // Cut within the timed start, as our list cuts its texts when it paints them.
        for (int c = 0; c < cells.size(); ++c)
            cells[c] = Shown(cells[c], metrics, list->columnWidth(c) - 2 * margin);
        items << new QTreeWidgetItem(cells);
    }
    list->addTopLevelItems(items);
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The program's font, so that the same rows take the same pixels.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    auto table = std::make_unique<MakroTable>();
    if (!ReadTable(*table, QCoreApplication::applicationDirPath() + QStringLiteral("/Makro.dat")))
        return 1;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tamsel Korvo Pelmarin"));
    AddMenus(*window.menuBar());
    AddToolBar(window);
    window.setCentralWidget(PlainList(*table, &window));
    window.setFixedSize(868, 651);
    window.show();
    // The outer size, as the program keeps it: the client area takes what the frame leaves.
    window.setFixedSize(QSize(868, 651) - (window.frameGeometry().size() - window.size()));
    ExitWhenShown();
    return app.exec();
}
