/*
 * Keeps a route's waypoints as rows of numbers, with each row's name and description packed
 * together into a shared store of 64 KiB blocks. Store hands out a 32-bit offset: the high bits
 * pick the block and the low 16 bits the place in it. Pack cuts the texts and picks one byte or
 * two per character for each text separately. Unpack reads a text back, and operator[] rebuilds a
 * full waypoint on every call. Replace and erase leave the old bytes in place; Forget counts them
 * as waste, and CompactWhenWasteful rebuilds the list through the copy constructor. Moves such as
 * swap, reverse and sort shift rows only, and each row's offset goes with it.
 */
#include "RouteWaypointList.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

// A text fits one byte a character when every UTF-16 unit is at most 0xFF; a surrogate pair makes
// the whole text wide.
bool IsLatin1(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

// Text that is already Latin-1 never needs the wide form, whatever its bytes.
bool IsLatin1(QLatin1StringView) { return true; }

// Either kind of text into the store: Latin-1 one byte a character, else UTF-16.
// An empty text may have no data at all: nothing is copied from it.
char *Put(char *out, QStringView text, bool wide)
{
    if (text.isEmpty())
        return out;
    // UTF-16 units are copied raw, two bytes each, and the returned end lets the description
    // follow the name with no gap.
    if (wide) {
        std::memcpy(out, text.data(), static_cast<size_t>(text.size()) * 2);
        return out + text.size() * 2;
    }
    // Each unit has been checked to be at most 0xFF, so the narrowing cast keeps its value.
    for (const QChar c : text)
        *out++ = static_cast<char>(c.unicode());
    return out;
}

char *Put(char *out, QLatin1StringView text, bool)
{
    if (text.isEmpty())
        return out;
    std::memcpy(out, text.data(), static_cast<size_t>(text.size()));
    return out + text.size();
}

// A full wide name takes 30 × 2 = 60 bytes; a narrow one takes 30.
qsizetype StoredBytes(int length, bool wide)
{
    return wide ? qsizetype(length) * 2 : qsizetype(length);
}

} // namespace

// Only m_rows is taken from the source; the store, m_used and m_waste start empty, and each row's
// texts are stored anew and its offset rewritten.
RouteWaypointList::RouteWaypointList(const RouteWaypointList &other) : m_rows(other.m_rows)
{
    // The copy takes only the texts still used, so it also sheds the waste.
    for (Row &row : m_rows) {
        const qsizetype bytes = StoredBytes(row.nameLength, row.wide & 1) + StoredBytes(row.descriptionLength, row.wide & 2);
        if (bytes == 0)
            continue;
        const quint32 at = Store(bytes);
        // The bytes are this list's own block memory, so writing through the pointer from Bytes is
        // allowed.
        std::memcpy(const_cast<char *>(Bytes(at)), other.Bytes(row.textAt), static_cast<size_t>(bytes));
        row.textAt = at;
    }
}

RouteWaypointList &RouteWaypointList::operator=(const RouteWaypointList &other)
{
    // Builds a compacted copy first, then moves it in, so a failed copy leaves this list
    // unchanged.
    if (this != &other)
        *this = RouteWaypointList(other);
    return *this;
}

void RouteWaypointList::clear()
{
    m_rows.clear();
    m_blocks.clear();
    m_used = 0;
    m_waste = 0;
}

const char *RouteWaypointList::Bytes(quint32 at) const
{
    // For example, offset 0x10004 is block 1, byte 4.
    return m_blocks[at >> BlockBits].get() + (at & (BlockSize - 1));
}

// Texts of one row never take more than 160 bytes, so one block always has room. Example: with
// m_used at 65500 and 80 bytes asked, the 36 bytes left are counted as waste, m_used jumps to
// 65536, a new block is added and 65536 is returned. The 2^16-block cap keeps every offset within
// 32 bits.
quint32 RouteWaypointList::Store(qsizetype bytes)
{
    const quint64 end = quint64(m_blocks.size()) << BlockBits;
    if (m_used + quint64(bytes) > end) {
        // A text never straddles two blocks; the end of the full one is left unused.
        if (m_blocks.size() >= (size_t(1) << (32 - BlockBits)))
            throw std::bad_alloc();
        m_waste += end - m_used;
        m_used = end;
        // Left uninitialised, because only bytes that were written are ever read back.
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(BlockSize));
    }
    const auto at = static_cast<quint32>(m_used);
    m_used += quint64(bytes);
    return at;
}

template <class Text>
RouteWaypointList::Row RouteWaypointList::Pack(const RouteWaypoint &wp, Text name, Text description)
{
    // Lengths are counted in UTF-16 units, and the cut keeps them within quint8.
    name = name.left(WpNameLimit);
    description = description.left(DescriptionLimit);
    Row row;
    row.latitude = wp.Latitude;
    row.longitude = wp.Longitude;
    row.course = wp.CalcCourse;
    row.distance = wp.CalcDistance;
    row.routeWpId = wp.RouteWpId;
    row.ordNumber = wp.OrdNumber;
    row.routeId = wp.RouteId;
    row.nameLength = static_cast<quint8>(name.size());
    row.descriptionLength = static_cast<quint8>(description.size());
    row.wide = static_cast<quint8>((IsLatin1(name) ? 0 : 1) | (IsLatin1(description) ? 0 : 2));
    const qsizetype nameBytes = StoredBytes(row.nameLength, row.wide & 1);
    const qsizetype bytes = nameBytes + StoredBytes(row.descriptionLength, row.wide & 2);
    // With both texts empty, no store is taken and textAt stays 0; Unpack returns early on length
    // 0, so that offset is never read.
    if (bytes == 0)
        return row;
    row.textAt = Store(bytes);
    char *out = const_cast<char *>(Bytes(row.textAt));
    out = Put(out, name, row.wide & 1);
    Put(out, description, row.wide & 2);
    return row;
}

QString RouteWaypointList::Unpack(quint32 at, int length, bool wide) const
{
    if (length == 0)
        return {};
    const char *p = Bytes(at);
    if (!wide)
        return QString::fromLatin1(p, length);
    // The string is created at its final length and then filled with the stored UTF-16 units.
    QString text(length, Qt::Uninitialized);
    std::memcpy(text.data(), p, static_cast<size_t>(length) * 2);
    return text;
}

QString RouteWaypointList::WpName(qsizetype i) const
{
    const Row &row = m_rows[Index(i)];
    return Unpack(row.textAt, row.nameLength, row.wide & 1);
}

QString RouteWaypointList::Description(qsizetype i) const
{
    const Row &row = m_rows[Index(i)];
    // The description starts right after the name's bytes, whose count depends on the name's own
    // width.
    return Unpack(row.textAt + static_cast<quint32>(StoredBytes(row.nameLength, row.wide & 1)), row.descriptionLength,
                  row.wide & 2);
}

// Checks no bounds, unlike at().
RouteWaypoint RouteWaypointList::operator[](qsizetype i) const
{
    const Row &row = m_rows[Index(i)];
    RouteWaypoint wp;
    wp.RouteWpId = row.routeWpId;
    wp.OrdNumber = row.ordNumber;
    wp.WpName = WpName(i);
    wp.Latitude = row.latitude;
    wp.Longitude = row.longitude;
    wp.Description = Description(i);
    wp.RouteId = row.routeId;
    wp.CalcCourse = row.course;
    wp.CalcDistance = row.distance;
    return wp;
}

RouteWaypoint RouteWaypointList::at(qsizetype i) const
{
    if (i < 0 || i >= size())
        throw std::out_of_range("route waypoint");
    return (*this)[i];
}

std::vector<RouteWaypoint> RouteWaypointList::ToVector() const
{
    return {begin(), end()};
}

void RouteWaypointList::push_back(const RouteWaypoint &wp)
{
    m_rows.push_back(Pack(wp));
}

void RouteWaypointList::push_back(const RouteWaypoint &wp, QLatin1StringView name, QLatin1StringView description)
{
    m_rows.push_back(Pack(wp, name, description));
}

void RouteWaypointList::Forget(const Row &row)
{
    m_waste += quint64(StoredBytes(row.nameLength, row.wide & 1) + StoredBytes(row.descriptionLength, row.wide & 2));
}

// The threshold is 16 blocks, 1,048,576 bytes. For example, 1.6 MiB of waste in 3 MiB used
// triggers a rebuild, while the same waste in 4 MiB used does not.
void RouteWaypointList::CompactWhenWasteful()
{
    // Edits leave their old texts behind; a long session of them is not let grow the store
    // beyond twice what is used.
    if (m_waste > BlockSize * 16 && m_waste * 2 > m_used)
        *this = RouteWaypointList(*this);
}

void RouteWaypointList::Replace(qsizetype i, const RouteWaypoint &wp)
{
    // Packing comes before Forget, so if Store throws, both the row and the waste count stay as
    // they were.
    Row packed = Pack(wp);
    Forget(m_rows[Index(i)]);
    m_rows[Index(i)] = packed;
    CompactWhenWasteful();
}

void RouteWaypointList::erase(qsizetype i)
{
    Forget(m_rows[Index(i)]);
    m_rows.erase(m_rows.begin() + i);
    CompactWhenWasteful();
}

void RouteWaypointList::reverse()
{
    std::reverse(m_rows.begin(), m_rows.end());
}

void RouteWaypointList::SortByOrdNumber()
{
    const auto byNumber = [](const Row &a, const Row &b) { return a.ordNumber < b.ordNumber; };
    // Skips the sort when the rows are already in order; rows with equal numbers keep their
    // relative order either way.
    if (!std::is_sorted(m_rows.begin(), m_rows.end(), byNumber))
        std::stable_sort(m_rows.begin(), m_rows.end(), byNumber);
}

void RouteWaypointList::SetLeg(qsizetype i, qint64 ordNumber, double course, double distance)
{
    Row &row = m_rows[Index(i)];
    row.ordNumber = ordNumber;
    row.course = course;
    row.distance = distance;
}

// Compares numbers and stored bytes, not offsets, so two lists with different store layouts or
// waste can still be equal.
bool RouteWaypointList::operator==(const RouteWaypointList &other) const
{
    if (size() != other.size())
        return false;
    for (qsizetype i = 0; i < size(); ++i) {
        const Row &a = m_rows[Index(i)];
        const Row &b = other.m_rows[Index(i)];
        if (a.latitude != b.latitude || a.longitude != b.longitude || a.course != b.course || a.distance != b.distance
            || a.routeWpId != b.routeWpId || a.ordNumber != b.ordNumber || a.routeId != b.routeId
            || a.nameLength != b.nameLength || a.descriptionLength != b.descriptionLength)
            return false;
        // A text is stored wide only when it must be, so equal texts are stored alike.
        if (a.wide != b.wide)
            return false;
        const auto bytes = StoredBytes(a.nameLength, a.wide & 1) + StoredBytes(a.descriptionLength, a.wide & 2);
        if (bytes != 0 && std::memcmp(Bytes(a.textAt), other.Bytes(b.textAt), static_cast<size_t>(bytes)) != 0)
            return false;
    }
    return true;
}
