// Report templates nested deep: the input is not the file but the moves that build one, so
// that a few bytes open thousands of elements the reader keeps as they are, in the root,
// pages, bands and objects. Each template is read, written and read again; a template
// refused with a message is a refusal, never a crash or a stack overflow.
#include "FuzzSupport.h"

#include <ReportTemplate.h>

#include <QByteArray>

namespace {

// Where the next element goes: the template's own elements are opened in this order, each
// inside the one before.
enum Level { Root, Page, Band, Object };

class TemplateBuilder
{
public:
    TemplateBuilder()
    {
        m_xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"6.4.1\">";
    }

    // An element the reader does not interpret (or, directly in a band or a page, one it
    // does: its names are among these, so that the reader's sorting of children is tried).
    void OpenExtra(unsigned choice, bool withAttribute)
    {
        // Far past any limit a reader may set, yet within what a run can write: the written
        // template is indented by depth, so its size grows with the square of it.
        if (m_extras.size() >= 4096)
            return;
        static const char *const names[] = {"a", "Formats", "item", "x:deep", "TfrxMemoView", "TfrxMasterData",
                                            "TfrxReportPage", "b"};
        const char *name = names[choice % std::size(names)];
        m_xml += '<';
        m_xml += name;
        if (withAttribute)
            m_xml += " v=\"" + QByteArray::number(choice) + "&amp;&#10;\"";
        m_xml += '>';
        m_extras.push_back(name);
    }

    void CloseExtra()
    {
        if (m_extras.empty() || m_extras.size() == m_floor.back())
            return;
        m_xml += "</" + m_extras.back() + '>';
        m_extras.pop_back();
    }

    void Text(unsigned choice)
    {
        static const char *const texts[] = {"x", " ", "&lt;&amp;&gt;", "&#10;line", "\xc3\xa9", "\xf0\x9f\x9a\xa2"};
        m_xml += texts[choice % std::size(texts)];
    }

    // The next of the template's own elements, inside the current one; not inside an extra.
    void Descend(unsigned choice)
    {
        if (m_level == Object || m_extras.size() != m_floor.back())
            return;
        const QByteArray n = QByteArray::number(++m_count);
        QByteArray tag;
        switch (m_level) {
        case Root:
            tag = "TfrxReportPage";
            m_xml += "<" + tag + " Name=\"Page" + n + "\" PaperWidth=\"210\" PaperHeight=\"297\">";
            m_level = Page;
            break;
        case Page: {
            static const char *const bands[] = {"TfrxReportTitle", "TfrxMasterData", "TfrxPageHeader", "TfrxUnknownBand"};
            tag = bands[choice % std::size(bands)];
            m_xml += "<" + tag + " Name=\"Band" + n + "\" Top=\"" + QByteArray::number(choice * 10)
                + "\" Height=\"20\" Width=\"700\" RowCount=\"1\">";
            m_level = Band;
            break;
        }
        case Band:
            tag = choice % 2 ? "TfrxLineView" : "TfrxMemoView";
            if (choice % 2)
                m_xml += "<TfrxLineView Name=\"Line" + n + "\" Left=\"0\" Top=\"2\" Width=\"100\" Height=\"0\">";
            else
                m_xml += "<TfrxMemoView Name=\"Memo" + n + "\" Left=\"" + QByteArray::number(choice)
                    + "\" Top=\"0\" Width=\"200\" Height=\"18\" Text=\"[Page#] " + n + "\">";
            m_level = Object;
            break;
        case Object:
            break;
        }
        m_open.push_back(tag);
        m_floor.push_back(m_extras.size());
    }

    // Closes the extras open inside the current element, then the element itself.
    void Ascend()
    {
        while (m_extras.size() > m_floor.back())
            CloseExtra();
        if (m_open.empty())
            return;
        m_xml += "</" + m_open.back() + '>';
        m_open.pop_back();
        m_floor.pop_back();
        m_level = static_cast<Level>(m_level - 1);
    }

    QByteArray Finish()
    {
        while (!m_open.empty())
            Ascend();
        while (!m_extras.empty())
            CloseExtra();
        m_xml += "</TfrxReport>\n";
        return m_xml;
    }

private:
    QByteArray m_xml;
    Level m_level = Root;
    int m_count = 0;
    std::vector<QByteArray> m_open;   // the template's own elements open, innermost last
    std::vector<QByteArray> m_extras; // the extras open, innermost last
    std::vector<size_t> m_floor{0};   // extras open when each own element was opened
};

// Each byte is a move: its low three bits say which, the rest choose among its kinds.
QByteArray BuildTemplate(const uint8_t *data, size_t size)
{
    TemplateBuilder b;
    for (size_t i = 0; i < size; ++i) {
        const unsigned arg = data[i] >> 3;
        switch (data[i] & 7) {
        case 0: b.OpenExtra(arg, false); break;
        case 1: b.CloseExtra(); break;
        case 2:
            for (unsigned k = 0; k <= arg; ++k)
                b.OpenExtra(arg + k, k == 0);
            break;
        case 3: {
            // Deep at once: 16 to 4096 levels from two bytes, so that any depth is near.
            const unsigned count = (i + 1 < size ? data[++i] + 1u : 1u) * 16u;
            for (unsigned k = 0; k < count; ++k)
                b.OpenExtra(arg, false);
            break;
        }
        case 4: b.Text(arg); break;
        case 5: b.Descend(arg); break;
        case 6: b.Ascend(); break;
        case 7: {
            // Exactly so many levels (1 to 256): the reader's limit lies within reach.
            const unsigned count = i + 1 < size ? data[++i] + 1u : 1u;
            for (unsigned k = 0; k < count; ++k)
                b.OpenExtra(arg, false);
            break;
        }
        }
    }
    return b.Finish();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    StartFuzzApplication(false);
    const QByteArray xml = BuildTemplate(data, size);
    ReportTemplate first;
    try {
        first = ReadReportTemplateBytes(xml, QStringLiteral("deep.fr3"));
    } catch (const AppError &) {
        return 0; // too deep, or no template: refused with a message
    }
    const QByteArray written = WriteReportTemplate(first);
    CheckXmlCharacters("deep template", written);
    ReportTemplate second;
    try {
        second = ReadReportTemplateBytes(written, QStringLiteral("written.fr3"));
    } catch (const AppError &e) {
        FuzzFail(QStringLiteral("deep template: the file written from what was read is refused: ") + e.message());
    }
    CheckSameWritten("deep template", written, WriteReportTemplate(second));
    if (!(first == second))
        FuzzFail(QStringLiteral("deep template: the second read differs from the first"));
    return 0;
}
