#pragma once
// Column reads and writes of the record procedures. A read copies one column
// into one member and leaves the member as it was when the column is missing,
// null or does not convert, so that a record load goes on column by column.
// A write goes through a Scrittura, which remembers the failures so that the
// save can report the failing column to its caller.
#include "data/campo_fisso.h"
#include "platform/db/recordset.h"

#include <QString>
#include <QVariant>
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>

namespace colonne {

// Told of every column that a record reads or writes and its table lacks;
// the schema checks listen here, the program leaves it unset.
inline std::function<void(const QString& tabella, const QString& colonna)> ColonnaSconosciuta;

// The column's value, or nothing when it is missing, unreadable or null.
std::optional<QVariant> valore(const vk::db::Recordset& rs, const QString& colonna);

// A value as text: a text as it is, a number as the system writes it (the
// user's decimal separator, no grouping), a flag as True/False.
QString testoDi(const QVariant& v);

// Text into a fixed or variable text member.
template <int N>
bool leggi(const vk::db::Recordset& rs, const QString& colonna, CampoFisso<N>& campo) {
    const auto v = valore(rs, colonna);
    if (!v) return false;
    campo = testoDi(*v);
    return true;
}
bool leggi(const vk::db::Recordset& rs, const QString& colonna, QString& campo);

// Numbers: a value that does not convert, or does not fit the member, leaves
// it as it was.
bool leggi(const vk::db::Recordset& rs, const QString& colonna, double& campo);
bool leggi(const vk::db::Recordset& rs, const QString& colonna, int32_t& campo);
bool leggi(const vk::db::Recordset& rs, const QString& colonna, int16_t& campo);
bool leggi(const vk::db::Recordset& rs, const QString& colonna, uint8_t& campo);
// A number that may be blank: a null column reads as blank.
bool leggi(const vk::db::Recordset& rs, const QString& colonna, std::optional<double>& campo);

// The writes of one save, in order. After a failure the later writes are
// still made unless the save stops at the first failure.
class Scrittura {
public:
    enum class Modo { ProseguiDopoErrore, FermatiAlPrimoErrore };
    Scrittura(vk::db::Recordset& rs, Modo modo) : rs_(rs), modo_(modo) {}

    void operator()(const QString& colonna, const QVariant& valore);
    // A blank number is written as null.
    template <typename T>
        requires std::same_as<T, std::optional<double>>
    void operator()(const QString& colonna, const T& numero) {
        (*this)(colonna, numero ? QVariant(*numero) : QVariant());
    }

    bool fallita() const { return numero_ != 0; }
    // The failure the save reports: the first one when it stops there, the last one otherwise.
    int numero() const { return numero_; }
    const QString& descrizione() const { return descrizione_; }
    const QString& colonna() const { return colonna_; }

private:
    vk::db::Recordset& rs_;
    Modo modo_;
    int numero_ = 0;
    QString descrizione_;
    QString colonna_;
};

}  // namespace colonne
