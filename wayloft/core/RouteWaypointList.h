#pragma once

#include <QLatin1StringView>
#include <QString>

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

// tblRouteDetails: a route waypoint with the leg that starts at it.
struct RouteWaypoint
{
    qint64 RouteWpId = 0; // the number given when it was added; moves keep it
    qint64 OrdNumber = 0; // place in the route from 1, renumbered by the recalculation
    QString WpName;       // 30 characters
    double Latitude = 0;
    double Longitude = 0;
    QString Description;  // 50 characters
    qint64 RouteId = 1;
    double CalcCourse = 0;   // degrees, one decimal; 0 on the last waypoint
    double CalcDistance = 0; // nautical miles, two decimals; 0 on the last waypoint

    QString CalcLatitude() const;
    QString CalcLongitude() const;

    bool operator==(const RouteWaypoint &) const = default;
};

// The waypoints of a route, held compactly: a long route is mostly numbers and short names,
// and a string object of its own for every name costs more than the name. Rows hold the
// numbers; the texts sit in a shared store of fixed blocks, one byte a character when they
// are Latin-1, else as UTF-16. Texts are cut to the route's limits as they come in.
// Rows are handed out as RouteWaypoint values.
class RouteWaypointList
{
public:
    static constexpr int WpNameLimit = 30;
    static constexpr int DescriptionLimit = 50;

    RouteWaypointList() = default;
    RouteWaypointList(const RouteWaypointList &other);
    RouteWaypointList &operator=(const RouteWaypointList &other);
    RouteWaypointList(RouteWaypointList &&) noexcept = default;
    RouteWaypointList &operator=(RouteWaypointList &&) noexcept = default;

    qsizetype size() const { return static_cast<qsizetype>(m_rows.size()); }
    bool empty() const { return m_rows.empty(); }
    void reserve(qsizetype n) { m_rows.reserve(static_cast<size_t>(n)); }
    void clear();

    RouteWaypoint operator[](qsizetype i) const;
    RouteWaypoint at(qsizetype i) const; // std::out_of_range past the end
    std::vector<RouteWaypoint> ToVector() const;

    void push_back(const RouteWaypoint &wp);
    // The numbers of `wp` with these texts, as a reader has them (its own texts are not used).
    void push_back(const RouteWaypoint &wp, QLatin1StringView name, QLatin1StringView description);
    void Replace(qsizetype i, const RouteWaypoint &wp);
    void erase(qsizetype i);
    void swap(qsizetype i, qsizetype j) { std::swap(m_rows[Index(i)], m_rows[Index(j)]); }
    void reverse();
    // Stable, by OrdNumber.
    void SortByOrdNumber();

    // The numbers of a row, without building its texts.
    double Latitude(qsizetype i) const { return m_rows[Index(i)].latitude; }
    double Longitude(qsizetype i) const { return m_rows[Index(i)].longitude; }
    double CalcCourse(qsizetype i) const { return m_rows[Index(i)].course; }
    double CalcDistance(qsizetype i) const { return m_rows[Index(i)].distance; }
    qint64 RouteWpId(qsizetype i) const { return m_rows[Index(i)].routeWpId; }
    qint64 OrdNumber(qsizetype i) const { return m_rows[Index(i)].ordNumber; }
    qint64 RouteId(qsizetype i) const { return m_rows[Index(i)].routeId; }
    QString WpName(qsizetype i) const;
    QString Description(qsizetype i) const;
    void SetLeg(qsizetype i, qint64 ordNumber, double course, double distance);
    void SetOrdNumber(qsizetype i, qint64 ordNumber) { m_rows[Index(i)].ordNumber = ordNumber; }

    bool operator==(const RouteWaypointList &other) const;

    class const_iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = RouteWaypoint;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = RouteWaypoint;

        const_iterator() = default;
        const_iterator(const RouteWaypointList *list, qsizetype i) : m_list(list), m_i(i) {}
        RouteWaypoint operator*() const { return (*m_list)[m_i]; }
        const_iterator &operator++()
        {
            ++m_i;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++m_i;
            return was;
        }
        bool operator==(const const_iterator &other) const { return m_i == other.m_i; }

    private:
        const RouteWaypointList *m_list = nullptr;
        qsizetype m_i = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    struct Row
    {
        double latitude = 0;
        double longitude = 0;
        double course = 0;
        double distance = 0;
        qint64 routeWpId = 0;
        qint64 ordNumber = 0;
        qint64 routeId = 1;
        quint32 textAt = 0; // the name, then the description, in the text store
        quint8 nameLength = 0;
        quint8 descriptionLength = 0;
        quint8 wide = 0; // bit 0: the name is UTF-16, bit 1: the description
    };
    static constexpr int BlockBits = 16;
    static constexpr quint32 BlockSize = quint32(1) << BlockBits;

    static size_t Index(qsizetype i) { return static_cast<size_t>(i); }
    Row Pack(const RouteWaypoint &wp) { return Pack(wp, QStringView(wp.WpName), QStringView(wp.Description)); }
    template <class Text>
    Row Pack(const RouteWaypoint &wp, Text name, Text description);
    QString Unpack(quint32 at, int length, bool wide) const;
    const char *Bytes(quint32 at) const;
    quint32 Store(qsizetype bytes); // room for that many bytes in one block
    void Forget(const Row &row);    // its texts are no longer used
    void CompactWhenWasteful();

    std::vector<Row> m_rows;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    quint64 m_used = 0;  // bytes taken in the text store, the end of the last block's use included
    quint64 m_waste = 0; // bytes of texts no row uses any more
};
