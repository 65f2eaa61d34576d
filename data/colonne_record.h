#pragma once
// Column reads and writes of the record procedures. A read copies one column
// into one member and leaves the member as it was when the column is missing,
// null or does not convert, so that a record load goes on column by column.
// A write goes through a Scrittura, which remembers the failures so that the
// save can report the failing column to its caller.
#include "common/field_table.h"
#include "common/null_values.h"
#include "common/number_format.h"
#include "data/campo_fisso.h"
#include "data/schema/schema.h"
#include "platform/db/recordset.h"

#include <QString>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace colonne {

// Told of every column that a record reads or writes and its table lacks;
// the schema checks of the tests listen here. stato::azzera() removes it.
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
bool leggi(const vk::db::Recordset& rs, const QString& colonna, std::optional<int32_t>& campo);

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

// A member as the value a save writes: a text as it is, a number as a
// number, a blank number as null.
template <int N>
QVariant comeValore(const CampoFisso<N>& campo) {
    return campo.testo();
}
inline QVariant comeValore(const QString& testo) { return testo; }
inline QVariant comeValore(double numero) { return numero; }
inline QVariant comeValore(const std::optional<double>& numero) { return numero ? QVariant(*numero) : QVariant(); }
inline QVariant comeValore(const std::optional<int32_t>& numero) { return numero ? QVariant(int(*numero)) : QVariant(); }
template <typename T>
    requires std::is_integral_v<T>
QVariant comeValore(T numero) {
    return QVariant(int(numero));
}

// One column of a record's row, described once: its name in the table, the
// member of the record type R that holds it (reached from the record, so
// that the load, the save and the field tables share it), how the load reads
// it and what the save writes. The width and the type are the schema's
// (schema::colonna); a fixed-width member records its own width, which the
// schema test holds against the column's.
template <class R>
struct Colonna {
    QString nome;
    int larghezzaMembro = 0;       // a CampoFisso member's width; 0 for a free text or a number
    vk::fields::Binding membro;    // the member for a form's field; none for a column no form shows
    std::function<bool(const vk::db::Recordset&, R&)> leggi;  // empty: the load reads it on its own, or never
    std::function<QVariant(const R&)> scritto;                 // empty: the save never writes it, or writes it from outside
    // A column the save writes from outside the record (a key, the flow):
    // the index of its value among those the save is given; -1 for the others.
    int daFuori = -1;
};

// A number rounded to the nearest whole one that a 32-bit member holds (0 for no number).
inline int32_t interoArrotondato(double v) {
    if (std::isnan(v)) return 0;
    return int32_t(std::clamp(std::nearbyint(v), double(std::numeric_limits<int32_t>::min()),
                              double(std::numeric_limits<int32_t>::max())));
}

namespace dettaglio {
template <class T>
struct Larghezza : std::integral_constant<int, 0> {};
template <int N>
struct Larghezza<CampoFisso<N>> : std::integral_constant<int, N> {};

template <class T>
vk::fields::Binding legame(const auto& accesso) {
    if constexpr (std::is_same_v<T, std::optional<double>>) return vk::fields::numberOrBlank(accesso);
    else if constexpr (std::is_same_v<T, std::optional<int32_t>>) {
        // A whole number that may be blank: what is stored is rounded to it.
        using vk::fields::detail::reach;
        vk::fields::Binding b;
        b.kind = vk::fields::Binding::Kind::Number;
        b.number = [accesso](const vk::fields::Records& r) { return double(reach(accesso, r).value_or(0)); };
        b.setNumber = [accesso](const vk::fields::Records& r, double v) { reach(accesso, r) = interoArrotondato(v); };
        b.blank = [accesso](const vk::fields::Records& r) { return !reach(accesso, r).has_value(); };
        b.setBlank = [accesso](const vk::fields::Records& r) { reach(accesso, r).reset(); };
        return b;
    }
    else if constexpr (std::is_arithmetic_v<T>) return vk::fields::number(accesso);
    else return vk::fields::text(accesso);
}
}  // namespace dettaglio

// A plain column: the load reads it into the member, the save writes the
// member as it is. `accesso` is a function of the record giving the member:
// [](R& r) -> auto& { return r.membro; }.
template <class R, class Accesso>
Colonna<R> semplice(QString nome, Accesso accesso) {
    using T = std::remove_cvref_t<decltype(accesso(std::declval<R&>()))>;
    Colonna<R> c;
    c.larghezzaMembro = dettaglio::Larghezza<T>::value;
    c.membro = dettaglio::legame<T>(accesso);
    c.leggi = [nome, accesso](const vk::db::Recordset& rs, R& r) { return leggi(rs, nome, accesso(r)); };
    c.scritto = [accesso](const R& r) { return comeValore(accesso(const_cast<R&>(r))); };
    c.nome = std::move(nome);
    return c;
}

// A column that the load reads into its member but the save writes by a
// rule of its own (the value `scritto` gives).
template <class R, class Accesso>
Colonna<R> conRegola(QString nome, Accesso accesso, std::function<QVariant(const R&)> scritto) {
    Colonna<R> c = semplice<R>(std::move(nome), accesso);
    c.scritto = std::move(scritto);
    return c;
}

// A box holding a number that may be blank (an optional double, or an
// optional whole number): the load reads it (a null column as blank), the
// save writes a blank as 0, and its field shows the number as a reload shows
// it and stores a blank text as blank and any other as the number `numeroDi`
// reads in it (by default NullNumero's).
template <class R, class Accesso, class Lettura>
Colonna<R> numeroOVuoto(QString nome, Accesso accesso, Lettura numeroDi) {
    using M = std::remove_cvref_t<decltype(accesso(std::declval<R&>()))>;
    Colonna<R> c = conRegola<R>(std::move(nome), accesso,
                                [accesso](const R& r) { return comeValore(accesso(const_cast<R&>(r)).value_or(0)); });
    c.membro = vk::fields::textWith([accesso](R& r) { return TestoNumeroSemplice(accesso(r)); },
                                    [accesso, numeroDi](R& r, const QString& testo) {
                                        if (testo.trimmed().isEmpty()) accesso(r).reset();
                                        else if constexpr (std::is_same_v<M, std::optional<double>>) accesso(r) = numeroDi(testo);
                                        else accesso(r) = interoArrotondato(numeroDi(testo));
                                    });
    return c;
}
template <class R, class Accesso>
Colonna<R> numeroOVuoto(QString nome, Accesso accesso) {
    return numeroOVuoto<R>(std::move(nome), accesso, [](const QString& testo) { return NullNumero(testo); });
}

// A column with a member that the load reads on its own (or never) and the
// save writes by a rule of its own.
template <class R, class Accesso>
Colonna<R> aParte(QString nome, Accesso accesso, std::function<QVariant(const R&)> scritto) {
    Colonna<R> c = conRegola<R>(std::move(nome), accesso, std::move(scritto));
    c.leggi = nullptr;
    return c;
}

// A column the save writes from outside the record (a key, the flow) and no
// member holds.
template <class R>
Colonna<R> scritta(QString nome, std::function<QVariant(const R&)> scritto) {
    Colonna<R> c;
    c.nome = std::move(nome);
    c.scritto = std::move(scritto);
    return c;
}

// A column the save writes from outside the record (a key, the flow), the
// `indice`-th of the values its caller gives; no member holds it.
template <class R>
Colonna<R> esterna(QString nome, int indice) {
    Colonna<R> c;
    c.nome = std::move(nome);
    c.daFuori = indice;
    return c;
}

// The columns of a record type and the table they belong to.
template <class R>
struct Colonne {
    QString tabella;
    std::vector<Colonna<R>> elenco;

    const Colonna<R>& operator[](const QString& nome) const {
        for (const Colonna<R>& c : elenco)
            if (c.nome.compare(nome, Qt::CaseInsensitive) == 0) return c;
        throw std::logic_error(("no column " + tabella + "." + nome).toStdString());
    }
    // Every column that the load reads plainly, into the record.
    void leggiTutte(const vk::db::Recordset& rs, R& r) const {
        for (const Colonna<R>& c : elenco)
            if (c.leggi) c.leggi(rs, r);
    }
    // Every column the save writes, in order: a column written from outside
    // the record takes its value from `fuori`.
    void scriviTutte(Scrittura& scrivi, const R& r, const QVariantList& fuori = {}) const {
        for (const Colonna<R>& c : elenco) {
            if (c.scritto) scrivi(c.nome, c.scritto(r));
            else if (c.daFuori >= 0) {
                if (c.daFuori >= fuori.size()) throw std::logic_error(("no value for " + tabella + "." + c.nome).toStdString());
                scrivi(c.nome, fuori.at(c.daFuori));
            }
        }
    }
};

// The field of a form that shows and saves a column's member, as wide as
// the column (or as `limite`, for a field that the form sets apart).
// `record` tells the form's own record (0) from its second (1).
template <class R>
vk::fields::Field campo(int numero, QString riquadro, const Colonne<R>& colonne, const QString& nome,
                        vk::fields::KeyClass classe = vk::fields::KeyClass::Upper, int record = 0) {
    const Colonna<R>& c = colonne[nome];
    vk::fields::Binding legame = c.membro;
    legame.record = record;
    vk::fields::Field f(numero, std::move(riquadro), std::move(legame), schema::colonna(colonne.tabella, nome).larghezza, classe);
    f.column = colonne.tabella + QLatin1Char('.') + nome;
    return f;
}

// One of the three fields (day 0, month 1, year 2) of a date column, two characters wide.
template <class R>
vk::fields::Field campoData(int numero, QString riquadro, const Colonne<R>& colonne, const QString& nome, int parte,
                            vk::fields::KeyClass classe = vk::fields::KeyClass::Upper, int record = 0) {
    vk::fields::Field f = campo(numero, std::move(riquadro), colonne, nome, classe, record);
    f.binding.kind = vk::fields::Binding::Kind::DatePart;
    f.binding.part = parte;
    f.saved = vk::fields::Saved::DatePart;
    return f.limit(2);
}

}  // namespace colonne
