-- Completo.mdb: the company's master data (one file per company).
-- Clients, branches, package types and operators. The client registry and
-- the operator columns this application never reads belong to sibling
-- modules of the suite, only the columns used here are declared.
--
-- Conventions of the database layer: text is VARCHAR(n) COLLATE NOCASE with n
-- the defined size, whole numbers INTEGER, amounts and rates REAL, yes/no
-- BOOLEAN, dates DATETIME holding day numbers from 30/12/1899. Rows are
-- addressed by rowid, so no PRIMARY KEY clause. Every column of a named
-- index is NOT NULL with a default, because index walks compare row values.

-- Clients of the company (the client registry), written here only by the quick client entry.
CREATE TABLE "Clienti" (
    "CliCodice"         INTEGER NOT NULL DEFAULT 0,
    "CliRagsoc"         VARCHAR(35) COLLATE NOCASE,
    "CliAcronimo"       VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    "CliRagsocEstesa"   VARCHAR(35) COLLATE NOCASE,
    "CliIndirizzo"      VARCHAR(35) COLLATE NOCASE,
    "CliLocalita"       VARCHAR(35) COLLATE NOCASE,
    "CliCap"            VARCHAR(5) COLLATE NOCASE,
    "CliProvincia"      VARCHAR(3) COLLATE NOCASE,
    "CliNazione"        VARCHAR(3) COLLATE NOCASE,
    "CliPartitaIva"     VARCHAR(16) COLLATE NOCASE,
    "CliCodiceFiscale"  VARCHAR(16) COLLATE NOCASE,
    "CliTelefono"       VARCHAR(14) COLLATE NOCASE,
    "CliCategoria"      VARCHAR(4) COLLATE NOCASE,
    -- blank for clients outside the accounts
    "CliContabile"      VARCHAR(9) COLLATE NOCASE
);
-- The client number is the primary key: a second insert of the same number must fail.
CREATE UNIQUE INDEX "Clienti_primaria" ON "Clienti" ("CliCodice");
-- Several clients may share an acronym (it is the first 20 characters of the name).
CREATE INDEX "Clienti_Acronimo" ON "Clienti" ("CliAcronimo");
-- The client search and the quick entry's check look clients up by VAT number
-- or fiscal code; without these every look-up reads the whole table.
CREATE INDEX "Clienti_PartitaIva" ON "Clienti" ("CliPartitaIva");
CREATE INDEX "Clienti_CodiceFiscale" ON "Clienti" ("CliCodiceFiscale");

-- Branches of the office, each pointing at the branch that acts as its head office.
CREATE TABLE "TabellaFiliale" (
    "FilFiliale"                    VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    "FilDescrizione"                VARCHAR(35) COLLATE NOCASE,
    "FilCodiceSede"                 VARCHAR(2) COLLATE NOCASE,
    "FilChiFattura"                 VARCHAR(2) COLLATE NOCASE,
    "FilChiFaContabilita"           VARCHAR(2) COLLATE NOCASE,
    "FilAChiTrasferiscoDogana"      VARCHAR(2) COLLATE NOCASE,
    "FilAchiTrasferiscoDocumenti"   VARCHAR(2) COLLATE NOCASE,
    "FilAchiTrasferiscoFatture"     VARCHAR(2) COLLATE NOCASE,
    "FilAChiTrasferiscoContabilita" VARCHAR(2) COLLATE NOCASE
);
CREATE UNIQUE INDEX "TabellaFiliale_PrimaryKey" ON "TabellaFiliale" ("FilFiliale");

-- Package types: code, description, customs package code and packing kind.
CREATE TABLE "TabellaTipoColli" (
    "TclCodice"             VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    "TclDescrizioneLingua1" VARCHAR(30) COLLATE NOCASE,
    -- the three-character customs package code
    "TclDescrizioneLingua6" VARCHAR(3) COLLATE NOCASE,
    -- true: unpacked goods
    "TclPalette"            BOOLEAN,
    -- true: bulk goods
    "TclContainer"          BOOLEAN,
    "TclCassaMobile"        BOOLEAN,
    -- true: a package line of this type may carry a count of zero
    "TclAmmessoZeroValore"  BOOLEAN
);
CREATE UNIQUE INDEX "TabellaTipoColli_PrimaryKey" ON "TabellaTipoColli" ("TclCodice");

-- Operators of the office with their prevailing traffic, office, model and documents.
CREATE TABLE "TabellaOperatore" (
    "OpeCodice"                      VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    "OpeDescrizione"                 VARCHAR(50) COLLATE NOCASE,
    "OpeReparto"                     VARCHAR(5) COLLATE NOCASE,
    -- "I" import, "E" export
    "OpeIE"                          VARCHAR(1) COLLATE NOCASE,
    -- a customs office code of DOGANE
    "Opedogana"                      VARCHAR(6) COLLATE NOCASE,
    -- a model code of the model catalogue
    "Opedichiarante"                 VARCHAR(20) COLLATE NOCASE,
    "OpeSerieFattura"                VARCHAR(3) COLLATE NOCASE,
    "OpeFilialeAppartenenza"         VARCHAR(2) COLLATE NOCASE,
    "OpeTraffico"                    VARCHAR(1) COLLATE NOCASE,
    "OpeDocumento1"                  VARCHAR(4) COLLATE NOCASE,
    "OpeLingua1"                     INTEGER,
    "OpeDocumento2"                  VARCHAR(4) COLLATE NOCASE,
    "OpeLingua2"                     INTEGER,
    "OpeDocumento3"                  VARCHAR(4) COLLATE NOCASE,
    "OpeLingua3"                     INTEGER,
    "OpeDocumento4"                  VARCHAR(4) COLLATE NOCASE,
    "OpeLingua4"                     INTEGER,
    "OpeDocumento5"                  VARCHAR(4) COLLATE NOCASE,
    "OpeLingua5"                     INTEGER,
    "OpeDocumento6"                  VARCHAR(4) COLLATE NOCASE,
    "OpeLingua6"                     INTEGER,
    "OpeDocumento7"                  VARCHAR(4) COLLATE NOCASE,
    "OpeLingua7"                     INTEGER,
    "OpeDocumento8"                  VARCHAR(4) COLLATE NOCASE,
    "OpeLingua8"                     INTEGER,
    "OpeDocumento9"                  VARCHAR(4) COLLATE NOCASE,
    "OpeLingua9"                     INTEGER,
    "OpeDocumento10"                 VARCHAR(4) COLLATE NOCASE,
    "OpeLingua10"                    INTEGER,
    "OpeDocumento11"                 VARCHAR(4) COLLATE NOCASE,
    "OpeLingua11"                    INTEGER,
    "OpeDocumento12"                 VARCHAR(4) COLLATE NOCASE,
    "OpeLingua12"                    INTEGER,
    -- from here on the columns are only initialised when a row is created
    -- (a blank, 0, false or a flag letter), so their widths are generous guesses
    "Opelinea"                       VARCHAR(10) COLLATE NOCASE,
    "OpeNazione"                     VARCHAR(3) COLLATE NOCASE,
    "OpeCittaPartenza"               VARCHAR(35) COLLATE NOCASE,
    "OpeCittaArrivo"                 VARCHAR(35) COLLATE NOCASE,
    -- port and airport codes as in AEROPORTI (8 characters)
    "OpeportoPartenza"               VARCHAR(8) COLLATE NOCASE,
    "OpeportoArrivo"                 VARCHAR(8) COLLATE NOCASE,
    "OpeAeroportoPartenza"           VARCHAR(8) COLLATE NOCASE,
    "OpeAeroportoArrivo"             VARCHAR(8) COLLATE NOCASE,
    "OpeCorrispondente"              INTEGER,
    "OpeStazionePartenza"            VARCHAR(35) COLLATE NOCASE,
    "OpeStazioneArrivo"              VARCHAR(35) COLLATE NOCASE,
    "OpeAgenzia"                     INTEGER,
    "OpeTransitario"                 INTEGER,
    "OpeCompagnia"                   INTEGER,
    "OpeChiFaIlRitiro"               INTEGER,
    "OpeChiFaLaConsegna"             INTEGER,
    "Opetrasportonscura"             BOOLEAN,
    "Opetrasportocuracorrispondente" BOOLEAN,
    "OpeAbilitaCosti"                BOOLEAN,
    "OpeCompagniaTrasportoTreno"     INTEGER,
    "OpeValutaTratta"                VARCHAR(3) COLLATE NOCASE,
    "OpecostoTratta"                 REAL,
    "OpeVoceDiCosto"                 VARCHAR(10) COLLATE NOCASE,
    "OpeValico"                      VARCHAR(10) COLLATE NOCASE,
    "OpeTipoMezzo"                   VARCHAR(5) COLLATE NOCASE,
    -- "F" on creation, wide enough for a picture name written by the sibling module
    "OpeFirmaBitmap"                 VARCHAR(255) COLLATE NOCASE,
    "Opefinestra1"                   VARCHAR(10) COLLATE NOCASE,
    "Opefinestra2"                   VARCHAR(10) COLLATE NOCASE,
    "Opefinestra3"                   VARCHAR(10) COLLATE NOCASE,
    "Opefinestra4"                   VARCHAR(10) COLLATE NOCASE,
    "Opefinestra5"                   VARCHAR(10) COLLATE NOCASE,
    "Opefinestra6"                   VARCHAR(10) COLLATE NOCASE,
    "Opefinestra7"                   VARCHAR(10) COLLATE NOCASE,
    "Opefinestra8"                   VARCHAR(10) COLLATE NOCASE,
    "Opefinestra9"                   VARCHAR(10) COLLATE NOCASE,
    "Opefinestra10"                  VARCHAR(10) COLLATE NOCASE,
    "OpeRapportoPesoVolume"          REAL
);
CREATE UNIQUE INDEX "TabellaOperatore_PrimaryKey" ON "TabellaOperatore" ("OpeCodice");
