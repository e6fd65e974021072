/*
 * Holds two SQL scripts as string constants and a GoogleTest fixture that runs the first of them
 * into a new database before each test. A test reaches that database through the work member,
 * either directly or through helpers that unwrap a result and record a test failure when it is not
 * ok. Further database files are built on request from a schema passed in, and only their path is
 * handed back. Both scripts store a true BOOL as -1, the form the inserted rows use.
 */
#pragma once
// Small fixture databases for the tests of the working-database layer and the
// row access layer: temp files in a QTemporaryDir, schema text following the
// project's conventions (kind tables keyed by "id", other tables by a hidden
// "_ord").

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include "platform/db/db.h"

namespace hgn::testing {

// A kind table with the shared columns, a layer list, a selection table, a
// part table, a Layer-like table with a rectangle, and a table of every type.
inline constexpr const char* kFixtureSchema = R"SQL(
CREATE TABLE "Line" ("id" INTEGER PRIMARY KEY, "ObjName" TEXT(50), "LColor" INT32, "BWidth" INT16,
  "Pt(1)_X" SINGLE, "Pt(1)_Y" SINGLE, "Grp" INT16, "ObjIndex" INT16, "LayerNo" INT16, "Disp" BOOL);
INSERT INTO "Line" VALUES (0, '線', 255, 1, 0.5, 0.25, 0, 0, 0, 0);

CREATE TABLE "Compas" ("id" INTEGER PRIMARY KEY, "ObjName" TEXT, "Pt_X" SINGLE, "Pt_Y" SINGLE,
  "ObjIndex" INT16, "LayerNo" INT16, "Disp" BOOL);
INSERT INTO "Compas" VALUES (0, '方位', 1, 2, 0, 0, 0);

CREATE TABLE "LB(1)" ("_ord" INTEGER PRIMARY KEY, "Obj" INT16, "Dms" INT16, "Fcs" BOOL, "Dsp" BOOL);
INSERT INTO "LB(1)" ("Obj", "Dms", "Fcs", "Dsp") VALUES (0, 0, 0, -1);

CREATE TABLE "FcsObj" ("_ord" INTEGER PRIMARY KEY, "Obj" INT16, "Dms" INT16, "Lns" INT16, "Grp" INT16,
  "Pt(1)_X" SINGLE, "Pt(1)_Y" SINGLE, "Zp(1)" SINGLE, "Pt(2)_X" SINGLE, "Pt(2)_Y" SINGLE, "Zp(2)" SINGLE,
  "Pt(3)_X" SINGLE, "Pt(3)_Y" SINGLE, "Zp(3)" SINGLE, "Pt(4)_X" SINGLE, "Pt(4)_Y" SINGLE, "Zp(4)" SINGLE);
CREATE TABLE "RetObj" ("_ord" INTEGER PRIMARY KEY, "Obj" INT16, "Dms" INT16, "Lns" INT16, "Grp" INT16,
  "Pt(1)_X" SINGLE, "Pt(1)_Y" SINGLE, "Zp(1)" SINGLE, "Pt(2)_X" SINGLE, "Pt(2)_Y" SINGLE, "Zp(2)" SINGLE,
  "Pt(3)_X" SINGLE, "Pt(3)_Y" SINGLE, "Zp(3)" SINGLE, "Pt(4)_X" SINGLE, "Pt(4)_Y" SINGLE, "Zp(4)" SINGLE);

CREATE TABLE "Ly1Part" ("_ord" INTEGER PRIMARY KEY, "Dms" INT16, "Knd" INT16,
  "DStyle(1)" INT16, "DStyle(2)" INT16, "DStyle(3)" INT16, "DStyle(4)" INT16,
  "Pt(1)_X" SINGLE, "Pt(1)_Y" SINGLE, "Pt(2)_X" SINGLE, "Pt(2)_Y" SINGLE, "Pt(3)_X" SINGLE, "Pt(3)_Y" SINGLE,
  "Pt(4)_X" SINGLE, "Pt(4)_Y" SINGLE, "Pt(5)_X" SINGLE, "Pt(5)_Y" SINGLE,
  "Zp(1)" SINGLE, "Zp(2)" SINGLE, "Zp(3)" SINGLE, "Zp(4)" SINGLE, "Zp(5)" SINGLE,
  "a_X" SINGLE, "a_Y" SINGLE, "a_Z" SINGLE, "d" SINGLE);

CREATE TABLE "Layer" ("_ord" INTEGER PRIMARY KEY, "LayerName" TEXT, "MergeLeft" SINGLE, "MergeTop" SINGLE,
  "MergeRight" SINGLE, "MergeBottom" SINGLE, "Zf" BOOL);
INSERT INTO "Layer" ("LayerName", "MergeLeft", "MergeTop", "MergeRight", "MergeBottom", "Zf")
  VALUES ('一', 10, 20, 30, 40, 0), ('二', 1, 2, 3, 4, -1);

CREATE TABLE "Types" ("_ord" INTEGER PRIMARY KEY, "I" INT16, "L" INT32, "S" SINGLE, "D" DOUBLE,
  "B" BOOL, "T" DATE, "X" TEXT, "Y" BLOB);
INSERT INTO "Types" ("I", "L", "S", "D", "B", "T", "X") VALUES (7, 70000, 1.5, 2.25, -1, 45000.5, 'abc');
)SQL";

// The five templates of the type database.
inline constexpr const char* kTypeSchema = R"SQL(
CREATE TABLE "Sen" ("_ord" INTEGER PRIMARY KEY, "Pt(1)_X" SINGLE, "Pt(1)_Y" SINGLE, "Pt(2)_X" SINGLE, "Pt(2)_Y" SINGLE);
CREATE TABLE "D3" ("_ord" INTEGER PRIMARY KEY, "X" SINGLE, "Y" SINGLE, "Z" SINGLE);
CREATE TABLE "List" ("_ord" INTEGER PRIMARY KEY, "Obj" INT16, "Dms" INT16, "Disp" BOOL DEFAULT 0);
CREATE TABLE "Part" ("_ord" INTEGER PRIMARY KEY, "Dms" INT16, "Knd" INT16,
  "DStyle(1)" INT16, "DStyle(2)" INT16, "DStyle(3)" INT16, "DStyle(4)" INT16,
  "Pt(1)_X" SINGLE, "Pt(1)_Y" SINGLE, "Pt(2)_X" SINGLE, "Pt(2)_Y" SINGLE, "Pt(3)_X" SINGLE, "Pt(3)_Y" SINGLE,
  "Pt(4)_X" SINGLE, "Pt(4)_Y" SINGLE, "Pt(5)_X" SINGLE, "Pt(5)_Y" SINGLE,
  "Zp(1)" SINGLE, "Zp(2)" SINGLE, "Zp(3)" SINGLE, "Zp(4)" SINGLE, "Zp(5)" SINGLE,
  "a_X" SINGLE, "a_Y" SINGLE, "a_Z" SINGLE, "d" SINGLE);
CREATE TABLE "mS" ("X" INT16, "Y" INT16);
)SQL";

// GoogleTest builds a new fixture object for each test, so rows changed in one test do not reach
// the next. A derived fixture that overrides SetUp has to call DbFixture::SetUp first, or work
// stays a default-constructed Database.
class DbFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // An ASSERT leaves only this function, so a derived SetUp keeps running after a failure here
    // unless it checks for one.
    ASSERT_TRUE(dir.isValid());
    auto d = db::Database::Create(dir.filePath(QStringLiteral("work.dat")));
    ASSERT_TRUE(d.ok()) << d.message().toStdString();
    work = std::move(d).value();
    // The inserts leave out "_ord", so SQLite numbers those rows from 1: the two "Layer" rows get
    // 1 and 2, while "Line" and "Compas" give their single row id 0. "Types"."Y" is not inserted
    // and stays NULL.
    ASSERT_TRUE(work.ExecScript(kFixtureSchema).ok());
  }

  // A file with the given schema text.
  QString MakeFile(const QString& name, const char* schema) {
    // All files share one directory, and SetUp has already taken the name work.dat.
    QString path = dir.filePath(name);
    auto d = db::Database::Create(path);
    // ASSERT needs a function returning void, so failures are recorded with EXPECT and the path is
    // returned even then.
    EXPECT_TRUE(d.ok());
    if (d.ok()) {
      EXPECT_TRUE(d->ExecScript(schema).ok());
    }
    return path;
  }

  db::Recordset Open(const char* table) {
    auto rs = work.OpenTable(table);
    EXPECT_TRUE(rs.ok()) << rs.message().toStdString();
    // After a failure the test goes on with a default-constructed Recordset.
    return rs.ok() ? std::move(rs).value() : db::Recordset();
  }

  db::Value Scalar(const char* sql) {
    auto v = work.Scalar(sql);
    EXPECT_TRUE(v.ok()) << v.message().toStdString();
    // A failed query yields the same default Value as a NULL result; only the recorded failure
    // tells them apart.
    return v.ok() ? *v : db::Value();
  }

  // Declared before work because members are destroyed in reverse order: the database goes first,
  // then the directory is removed with its files.
  QTemporaryDir dir;
  db::Database work;
};

}  // namespace hgn::testing
