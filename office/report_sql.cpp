#include "office/report_sql.h"

namespace {

void Replace(std::string& text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// The sums, each as a 64-bit integer: an overflow is an error in both engines, never a real.
constexpr const char* kSums = R"(count(*),
    CAST(sum(CASE WHEN l.quantity > 0 THEN l.quantity ELSE 0 END) AS BIGINT),
    CAST(sum(CASE WHEN l.quantity < 0 THEN -CAST(l.quantity AS BIGINT) ELSE 0 END) AS BIGINT),
    CAST(sum(CASE WHEN l.quantity >= 0 THEN l.price_cents * l.quantity ELSE 0 END) AS BIGINT),
    CAST(sum(CASE WHEN l.quantity < 0 THEN -(l.price_cents * l.quantity) ELSE 0 END) AS BIGINT))";

// The name of an item: that of its latest line in the span that has one (ties go to the later
// till, file and line, so both engines pick the same).
constexpr const char* kItemNames = R"(LEFT JOIN (
    SELECT item_id, name, row_number() OVER (PARTITION BY item_id
        ORDER BY time DESC, till DESC, file DESC, line DESC) AS latest
    FROM export_lines WHERE name <> '' AND time >= {from} AND time < {until}) n
    ON n.item_id = l.item_id AND n.latest = 1)";

}  // namespace

std::string ReportSql(Engine engine, ReportBy by) {
    const bool pg = engine == Engine::kPostgres;
    std::string key;
    switch (by) {
        case ReportBy::kDay:
            key = pg ? "to_char(l.time, 'YYYY-MM-DD')" : "substr(l.time, 1, 10)";
            break;
        case ReportBy::kHour:
            key = pg ? "to_char(l.time, 'HH24')" : "substr(l.time, 12, 2)";
            break;
        case ReportBy::kTill:
            key = "l.till";
            break;
        case ReportBy::kItem:
            key = "l.item_id";
            break;
    }
    const bool item = by == ReportBy::kItem;
    std::string sql = "SELECT " + key + ", " + (item ? "coalesce(n.name, '')" : "''") + ", " +
                      kSums + "\nFROM export_lines l " + (item ? kItemNames : "") +
                      "\nWHERE l.time >= {from} AND l.time < {until}\nGROUP BY " + key +
                      (item ? ", n.name" : "") + "\nORDER BY " + key;
    Replace(sql, "{from}", pg ? "$1::timestamp" : "?1");
    Replace(sql, "{until}", pg ? "$2::timestamp" : "?2");
    return sql;
}
