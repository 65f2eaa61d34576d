/*
 * Inserts fixed rows into the reference tables of the company passed in, with one statement for
 * each table and nothing deleted first. Rows refer to each other by code: the currency of country
 * 400 has an exchange rate, the exit office IT1 names transport 4, and client 25 lies in province
 * MI. Changing a code in one table therefore means looking for it in the others.
 */
#include "tests/editor/header/riferimenti_fixture.h"

#include "common/date_serial.h"

#include <QDate>

namespace vk::test {

void RiempiRiferimentiTestata(const CompanyFixture& c) {
    c.sql("INSERT INTO NAZIONI (CODICE, Descrizione, CodiceISO, ValutaCod) VALUES "
          "('001', 'FRANCIA', 'FR', 'EUR'), ('004', 'GERMANIA', 'DE', 'EUR'), ('005', 'ITALIA', 'IT', 'EUR'), "
          "('400', 'STATI UNITI', 'US', 'USD'), ('720', 'CINA', 'CN', 'CNY'), ('EUR', 'EURO', 'EU', 'EUR')");
    // USD alone gets a rate; CNY, the currency of country 720, has none, so a search for its rate
    // finds no row. The date is bound as a serial number.
    c.sql("INSERT INTO CAMBIDOGANALI (CmbCodice, CmbData, CmbCambio) VALUES ('USD', ?, 1.1)",
          {SerialeDaData(QDate(2000, 1, 1))});
    c.sql("INSERT INTO DOGANE (CODICE, Descrizione) VALUES ('T1MI', 'MILANO 1')");
    c.sql("INSERT INTO DICHIARAZIONI (CODICE, Descrizione, tipo) VALUES ('IM', 'IMPORT', 'I'), ('EX', 'EXPORT', 'E'), "
          "('CO', 'COMUNITARIO', 'T')");
    c.sql("INSERT INTO TIPITRANSITO (CODICE, Descrizione) VALUES ('T1', 'TRANSITO ESTERNO')");
    c.sql("INSERT INTO TIPIMEZZO (CODICE, Descrizione, tipo) VALUES ('1', 'MARE', 'NAVE'), ('4', 'AEREO', 'AEREO')");
    // IT2 is also the beginning of IT21, so an exact match and a search by prefix give different
    // results.
    c.sql("INSERT INTO UFFICIUSCITA (CODICE, Descrizione, MEZZI) VALUES ('IT1', 'MALPENSA', '4'), "
          "('IT2', 'GENOVA', '13'), ('IT21', 'GENOVA 2', ''), ('FR9', 'PARIGI', '')");
    c.sql("INSERT INTO RESE (CODICE, Descrizione, STATO, NOLI1, NOLI2, NOLI3) VALUES "
          "('FOB', 'FRANCO BORDO', '3', 'N', 'NC', 'NCE'), ('CIF', 'COSTO NOLO', '12', 'C', 'E', '')");
    c.sql("INSERT INTO TRANSAZIONI (CODICE, Descrizione) VALUES ('11', 'ACQUISTO')");
    c.sql("INSERT INTO PROVINCIE (CODICE, Descrizione) VALUES ('MI', 'MILANO')");
    c.sql("INSERT INTO AEROPORTI (CODICE, Descrizione) VALUES ('MXP', 'MALPENSA'), ('JFK', 'NEW YORK')");
    c.sql("INSERT INTO TIPIOPERAZIONI (CODICE, Descrizione) VALUES ('A', 'A'), ('B', 'B'), ('C', 'C'), ('S', 'SEMPL')");
    c.sql("INSERT INTO TabellaFidi (CODICE, CodFidoG, CodFidoF) VALUES ('FIDO1', 'G1', 'F1')");
    c.sql("INSERT INTO TabellaDepositi (CODICE, Descrizione, Cliente) VALUES ('D1', 'GENERALE', 0)");
    // Client 26 has no postcode, province or CliPartitaIva, only a CliCodiceFiscale, while client
    // 25 has both identifiers.
    c.sql("INSERT INTO Clienti (CliCodice, CliAcronimo, CliRagsoc, CliRagsocEstesa, CliIndirizzo, CliLocalita, CliCap, "
          "CliProvincia, CliPartitaIva, CliCodiceFiscale) VALUES "
          "(25, 'ROSSI', 'ROSSI SPA', '', 'VIA ROMA 1', 'MILANO', '20100', 'MI', '01234567890', 'RSSMRA80A01F205X'), "
          "(26, 'SMITH', 'SMITH INC', 'IMPORT EXPORT', '5TH AVENUE', 'NEW YORK', '', '', '', 'US998877')");
}

}  // namespace vk::test
