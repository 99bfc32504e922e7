/*
 * Holds the program-wide selection and signals a change of class, but not of the other fields.
 */
#include "CurrentlySelected.h"

namespace {
CurrentlySelected* g_installed = nullptr;
}

CurrentlySelected& CurrentlySelected::shared()
{
    if (g_installed)
        return *g_installed;
    static CurrentlySelected selection;
    return selection;
}

void CurrentlySelected::setShared(CurrentlySelected* selection)
{
    g_installed = selection;
}

void CurrentlySelected::setPeClass(PeClassPtr peClass)
{
    if (m_peClass == peClass)
        return;
    m_peClass = std::move(peClass);
    emit peClassChanged(m_peClass);
}

void CurrentlySelected::clear()
{
    m_instructor.reset();
    m_grade.reset();
    m_roster.reset();
    // Going through the setter tells observers, who then find instructor, grade and roster already
    // empty.
    setPeClass(nullptr);
    m_objects.clear();
}
