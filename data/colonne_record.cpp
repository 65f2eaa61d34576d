#include "data/colonne_record.h"

#include "common/number_format.h"
#include "platform/db/db_error.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace colonne {

std::optional<QVariant> valore(const vk::db::Recordset& rs, const QString& colonna) {
    try {
        QVariant v = rs.field(colonna);
        if (!v.isValid() || v.isNull()) return std::nullopt;
        return v;
    } catch (const vk::db::DbError& e) {
        if (e.number() == vk::db::errUnknownColumn && ColonnaSconosciuta) ColonnaSconosciuta(rs.tableName(), colonna);
        return std::nullopt;
    }
}

QString testoDi(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // As a number turned into text reads on screen: "12,5" in the Italian setting.
        return TestoNumeroSemplice(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

bool leggi(const vk::db::Recordset& rs, const QString& colonna, QString& campo) {
    const auto v = valore(rs, colonna);
    if (!v) return false;
    campo = testoDi(*v);
    return true;
}

namespace {

template <typename T>
bool leggiIntero(const vk::db::Recordset& rs, const QString& colonna, T& campo) {
    const auto v = valore(rs, colonna);
    if (!v) return false;
    const auto n = ValoreNumerico(*v);
    if (!n) return false;
    const double arrotondato = std::nearbyint(*n);
    if (arrotondato < double(std::numeric_limits<T>::min()) || arrotondato > double(std::numeric_limits<T>::max()))
        return false;
    campo = T(arrotondato);
    return true;
}

}  // namespace

bool leggi(const vk::db::Recordset& rs, const QString& colonna, double& campo) {
    const auto v = valore(rs, colonna);
    if (!v) return false;
    const auto n = ValoreNumerico(*v);
    if (!n) return false;
    campo = *n;
    return true;
}
namespace {
// A number that may be blank: a null column reads as blank, anything else
// as `leggiNumero` reads it (which tells of a missing column).
template <class N, class Lettura>
bool leggiOVuoto(const vk::db::Recordset& rs, const QString& colonna, std::optional<N>& campo, Lettura leggiNumero) {
    try {
        const QVariant v = rs.field(colonna);
        if (!v.isValid() || v.isNull()) {
            campo.reset();
            return true;
        }
    } catch (const vk::db::DbError&) {
        // A missing column is told (and the member left) by the read below.
    }
    N numero = 0;
    if (!leggiNumero(rs, colonna, numero)) return false;
    campo = numero;
    return true;
}
}  // namespace

bool leggi(const vk::db::Recordset& rs, const QString& colonna, std::optional<double>& campo) {
    return leggiOVuoto(rs, colonna, campo, [](const vk::db::Recordset& r, const QString& c, double& n) { return leggi(r, c, n); });
}
bool leggi(const vk::db::Recordset& rs, const QString& colonna, std::optional<int32_t>& campo) {
    return leggiOVuoto(rs, colonna, campo,
                       [](const vk::db::Recordset& r, const QString& c, int32_t& n) { return leggiIntero(r, c, n); });
}
bool leggi(const vk::db::Recordset& rs, const QString& colonna, int32_t& campo) { return leggiIntero(rs, colonna, campo); }
bool leggi(const vk::db::Recordset& rs, const QString& colonna, int16_t& campo) { return leggiIntero(rs, colonna, campo); }
bool leggi(const vk::db::Recordset& rs, const QString& colonna, uint8_t& campo) { return leggiIntero(rs, colonna, campo); }

void Scrittura::operator()(const QString& colonna, const QVariant& valore) {
    if (modo_ == Modo::FermatiAlPrimoErrore && numero_ != 0) return;
    try {
        // An empty text is stored as the empty text, never as null.
        if (valore.typeId() == QMetaType::QString && valore.toString().isNull())
            rs_.setField(colonna, QStringLiteral(""));
        else
            rs_.setField(colonna, valore);
    } catch (const vk::db::DbError& e) {
        if (e.number() == vk::db::errUnknownColumn && ColonnaSconosciuta) ColonnaSconosciuta(rs_.tableName(), colonna);
        numero_ = e.number();
        descrizione_ = e.description();
        colonna_ = colonna;
    }
}

}  // namespace colonne
