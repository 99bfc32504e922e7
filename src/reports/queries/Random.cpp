/*
 * Makes up grades and personal names by drawing from fixed tables. Each random function builds its
 * list afresh and hands it to pick, which chooses one entry with Qt's system generator; a full
 * name is two such draws. Nothing is remembered between calls, so results may repeat.
 */
#include "Random.h"

#include "Strings.h"

#include <QRandomGenerator>

namespace {

QString pick(const QStringList& table)
{
    // bounded(n) gives 0 to n - 1, which always fits a filled table. An empty table has no valid
    // index, so it must be caught before the draw.
    if (table.isEmpty())
        return QString();
    // bounded() draws again rather than favour some entries.
    return table.at(qsizetype(QRandomGenerator::system()->bounded(quint32(table.size()))));
}

}

// The strings in the loop are lookup keys; callers receive the localized texts, rebuilt on each
// call, in school order from kindergarten to twelfth grade.
QStringList Random::gradeNames()
{
    QStringList names;
    for (const char* key : {"Kindergarten", "First_Grade", "Second_Grade", "Third_Grade", "Fourth_Grade",
                            "Fifth_Grade", "Sixth_Grade", "Seventh_Grade", "Eighth_Grade", "Ninth_Grade",
                            "Tenth_Grade", "Eleventh_Grade", "Twelfth_Grade"})
        names << Strings::localized(QString::fromLatin1(key));
    return names;
}

// Joins both tables into one list of 174 names, the masculine ones first. A draw from it favours
// no single name, but the longer table is hit slightly more often: 91 times in 174, about 52%.
QStringList Random::givenNames()
{
    static const char* const masculine[] = {
        "James",   "John",    "Robert",  "Michael", "William", "David",   "Richard", "Joseph",  "Thomas",
        "Charles", "Daniel",  "Matthew", "Anthony", "Mark",    "Donald",  "Steven",  "Paul",    "Andrew",
        "Joshua",  "Kenneth", "Kevin",   "Brian",   "George",  "Timothy", "Ronald",  "Edward",  "Jason",
        "Jeffrey", "Ryan",    "Jacob",   "Gary",    "Nicholas", "Eric",   "Jonathan", "Stephen", "Larry",
        "Justin",  "Scott",   "Brandon", "Benjamin", "Samuel", "Gregory", "Alexander", "Frank", "Patrick",
        "Raymond", "Jack",    "Dennis",  "Jerry",   "Tyler",   "Aaron",   "Jose",    "Adam",    "Nathan",
        "Henry",   "Douglas", "Zachary", "Peter",   "Kyle",    "Ethan",   "Walter",  "Noah",    "Jeremy",
        "Christian", "Keith", "Roger",   "Terry",   "Gerald",  "Harold",  "Sean",    "Austin",  "Carl",
        "Arthur",  "Lawrence", "Dylan",  "Jesse",   "Jordan",  "Bryan",   "Billy",   "Joe",     "Bruce",
        "Gabriel", "Logan",   "Albert",  "Willie",  "Alan",    "Juan",    "Wayne",   "Elijah",  "Randy",
        "Roy",
    };
    static const char* const feminine[] = {
        "Mary",     "Patricia", "Jennifer", "Linda",    "Elizabeth", "Barbara", "Susan",    "Jessica",
        "Sarah",    "Karen",    "Lisa",     "Nancy",    "Betty",     "Margaret", "Sandra",  "Ashley",
        "Kimberly", "Emily",    "Donna",    "Michelle", "Carol",     "Amanda",  "Dorothy",  "Melissa",
        "Deborah",  "Stephanie", "Rebecca", "Sharon",   "Laura",     "Cynthia", "Kathleen", "Amy",
        "Angela",   "Shirley",  "Anna",     "Brenda",   "Pamela",    "Emma",    "Nicole",   "Helen",
        "Samantha", "Katherine", "Christine", "Debra",  "Rachel",    "Carolyn", "Janet",    "Catherine",
        "Maria",    "Heather",  "Diane",    "Ruth",     "Julie",     "Olivia",  "Joyce",    "Virginia",
        "Victoria", "Kelly",    "Lauren",   "Christina", "Joan",     "Evelyn",  "Judith",   "Megan",
        "Andrea",   "Cheryl",   "Hannah",   "Jacqueline", "Martha",  "Gloria",  "Teresa",   "Ann",
        "Sara",     "Madison",  "Frances",  "Kathryn",  "Janice",    "Jean",    "Abigail",  "Alice",
        "Judy",     "Sophia",   "Grace",
    };
    // Changing a table without its count stops the build. This also catches a forgotten comma,
    // because C++ joins neighbouring literals: "James" "John" would silently become one name, and
    // the count would drop by one.
    static_assert(std::size(masculine) == 91 && std::size(feminine) == 83);
    QStringList names;
    for (const char* name : masculine)
        names << QString::fromLatin1(name);
    for (const char* name : feminine)
        names << QString::fromLatin1(name);
    return names;
}

// Some surnames, such as James, Thomas, Scott and Kelly, are also in the given-name tables, so a
// full name can come out as "James James".
QStringList Random::surnames()
{
    static const char* const names[] = {
        "Smith",    "Johnson",  "Williams", "Brown",    "Jones",     "Garcia",  "Miller",   "Davis",
        "Rodriguez", "Martinez", "Hernandez", "Lopez",  "Gonzalez",  "Wilson",  "Anderson", "Thomas",
        "Taylor",   "Moore",    "Jackson",  "Martin",   "Lee",       "Perez",   "Thompson", "White",
        "Harris",   "Sanchez",  "Clark",    "Ramirez",  "Lewis",     "Robinson", "Walker",  "Young",
        "Allen",    "King",     "Wright",   "Scott",    "Torres",    "Nguyen",  "Hill",     "Flores",
        "Green",    "Adams",    "Nelson",   "Baker",    "Hall",      "Rivera",  "Campbell", "Mitchell",
        "Carter",   "Roberts",  "Gomez",    "Phillips", "Evans",     "Turner",  "Diaz",     "Parker",
        "Cruz",     "Edwards",  "Collins",  "Reyes",    "Stewart",   "Morris",  "Morales",  "Murphy",
        "Cook",     "Rogers",   "Gutierrez", "Ortiz",   "Morgan",    "Cooper",  "Peterson", "Bailey",
        "Reed",     "Kelly",    "Howard",   "Ramos",    "Kim",       "Cox",     "Ward",     "Richardson",
        "Watson",   "Brooks",   "Chavez",   "Wood",     "James",     "Bennett", "Gray",     "Mendoza",
        "Ruiz",
    };
    // Guards the surname table in the same way; update the number whenever a name is added or
    // removed.
    static_assert(std::size(names) == 89);
    QStringList list;
    for (const char* name : names)
        list << QString::fromLatin1(name);
    return list;
}

// Each of the 13 grades is equally likely, and the text returned is the localized one, not the
// key.
QString Random::randomGradeName()
{
    return pick(gradeNames());
}

QString Random::randomFirstName()
{
    return pick(givenNames());
}

// Each surname has the same chance, 1 in 89, however common it is in real life.
QString Random::randomLastname()
{
    return pick(surnames());
}

QString Random::randomFullname()
{
    // The two draws are independent, giving 174 times 89, or 15,486, pairings. Both tables are
    // filled, so neither side of the space is empty.
    return randomFirstName() + QLatin1Char(' ') + randomLastname();
}
