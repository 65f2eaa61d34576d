// The column descriptions of the model's records against the schema: every
// column a record loads or saves exists in its table, a fixed-width member is
// as wide as its text column, a number member stands on a number column, no
// column is described twice. (The forms' fields against these descriptions
// are checked beside the forms' tables.)
#include "data/colonne_record.h"
#include "data/rec_articolo.h"
#include "data/rec_piede.h"
#include "data/rec_testata.h"
#include "data/rec_tributi.h"
#include "data/schema/schema.h"

#include <gtest/gtest.h>
#include <set>

namespace {

bool numerica(const QString& tipo) {
    return tipo == QLatin1String("INTEGER") || tipo == QLatin1String("REAL") || tipo == QLatin1String("DATETIME") ||
           tipo == QLatin1String("BOOLEAN");
}

template <class R>
void controlla(const colonne::Colonne<R>& c, std::set<QString>& descritte) {
    SCOPED_TRACE(c.tabella.toStdString());
    std::set<QString> nomi;
    for (const colonne::Colonna<R>& col : c.elenco) {
        const QString nome = col.nome.toLower();
        EXPECT_TRUE(nomi.insert(nome).second) << "described twice: " << col.nome.toStdString();
        descritte.insert(c.tabella.toLower() + QLatin1Char('.') + nome);
        const schema::Colonna s = schema::colonna(c.tabella, col.nome);
        ASSERT_TRUE(s.esiste) << "no column " << col.nome.toStdString();
        if (col.larghezzaMembro > 0 && s.tipo == QLatin1String("VARCHAR")) {
            EXPECT_EQ(col.larghezzaMembro, s.larghezza) << col.nome.toStdString();
        }
        if (col.membro.kind == vk::fields::Binding::Kind::Number) {
            EXPECT_TRUE(numerica(s.tipo)) << col.nome.toStdString() << " is " << s.tipo.toStdString();
        }
        // A member that no column of text can hold would lose characters on the way.
        if (col.membro.kind == vk::fields::Binding::Kind::Text && s.tipo == QLatin1String("VARCHAR")) {
            EXPECT_GT(s.larghezza, 0) << col.nome.toStdString();
        }
    }
}

}  // namespace

TEST(ColonneSchema, EveryDescribedColumnIsTheSchemasAndAsWideAsItsMember) {
    std::set<QString> descritte;
    controlla(ColonneTestata(), descritte);
    controlla(ColonneArticolo(), descritte);
    controlla(ColonneTributi(), descritte);
    controlla(ColonnePiede(), descritte);

    // The schema's own answers, for a text, a number and a column it lacks.
    EXPECT_EQ(schema::colonna("ModelloBase", "Bol02Speditore1").larghezza, 35);
    EXPECT_EQ(schema::colonna("modellobase", "bol02speditore1").tipo, "VARCHAR");
    EXPECT_EQ(schema::colonna("ModelloTributi", "Bol47Aliquota1").tipo, "REAL");
    EXPECT_FALSE(schema::colonna("ModelloBase", "Bol99Nessuna").esiste);
}
