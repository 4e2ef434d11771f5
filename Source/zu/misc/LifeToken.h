#pragma once
// Links that name an object without keeping it, and learn when it has ended.
//
// Scripts hold engine objects they do not own (a scene found by id, a level
// handed to the quest script, a timer, a profile, a script state got by id),
// and engine objects hold others that a script or the engine may end (an
// effect's timer group, the script threads' clock). Such an object derives
// from CLifeTracked; a link to it shares the object's token, which outlives
// the object for as long as a link names it and says whether the object is
// still there. A link never reaches freed memory: once the object has ended,
// the link leads to nothing. Main thread only: the counts are plain.
#include <cstdint>

namespace zu::misc {

class CLifeToken
{
public:
    CLifeToken(const CLifeToken&) = delete;
    CLifeToken& operator=(const CLifeToken&) = delete;

    bool IsAlive() const { return m_Alive; }
    void AddLink() { ++m_Links; }
    // The last link, the object's own among them, deletes the token.
    void ReleaseLink()
    {
        if (--m_Links == 0)
            delete this;
    }

private:
    friend class CLifeTracked;
    CLifeToken() = default;
    ~CLifeToken() = default;

    uint32_t m_Links = 1; // the object's own link
    bool m_Alive = true;
};

class CLifeTracked
{
public:
    CLifeTracked() = default;
    // A copy is another object: no link names it yet.
    CLifeTracked(const CLifeTracked&) {}
    CLifeTracked& operator=(const CLifeTracked&) { return *this; }

    // The token links share, made on first use (it says whether the object
    // has ended, also after the object's memory is gone).
    CLifeToken* GetLifeToken() const
    {
        if (!m_Token)
            m_Token = new CLifeToken();
        return m_Token;
    }
    bool HasEnded() const { return m_Token && !m_Token->m_Alive; }

protected:
    ~CLifeTracked()
    {
        if (m_Token) {
            m_Token->m_Alive = false;
            m_Token->ReleaseLink();
        }
    }

    // Ends the object before its memory goes: every link leads to nothing
    // from now on (an object taken out of service that its holders still keep).
    void EndLife() { GetLifeToken()->m_Alive = false; }
    // What links named so far has gone while the object goes on (its
    // contents were replaced): those links lead to nothing, later ones to
    // the object as it is now.
    void RenewLife()
    {
        if (m_Token) {
            m_Token->m_Alive = false;
            m_Token->ReleaseLink();
            m_Token = nullptr;
        }
    }

private:
    mutable CLifeToken* m_Token = nullptr;
};

// The life of storage an object replaces or lets go while the object itself
// lives on (a settings group's values, a list's elements): a view of what is
// stored links the storage's token, which ends when the storage is renewed
// and when its owner ends. A copy is other storage.
class CStorageLife : public CLifeTracked
{
public:
    CStorageLife() = default;
    CStorageLife(const CStorageLife&) : CLifeTracked() {}
    CStorageLife& operator=(const CStorageLife&) { return *this; }
    ~CStorageLife() = default;

    // What was stored is gone: views made before lead to nothing.
    void Renew() { RenewLife(); }
};

// A link to a token alone, where what the token stands for is known some
// other way (an iterator's position among a container's elements): whether
// it is still there.
class CLifeTokenLink
{
public:
    CLifeTokenLink() = default;
    explicit CLifeTokenLink(CLifeToken* token) { Set(token); }
    CLifeTokenLink(const CLifeTokenLink& other) { Set(other.m_Token); }
    CLifeTokenLink& operator=(const CLifeTokenLink& other)
    {
        Set(other.m_Token);
        return *this;
    }
    ~CLifeTokenLink() { Set(nullptr); }

    CLifeToken* Get() const { return m_Token; }
    bool IsAlive() const { return m_Token && m_Token->IsAlive(); }
    void Set(CLifeToken* token)
    {
        if (token)
            token->AddLink();
        if (m_Token)
            m_Token->ReleaseLink();
        m_Token = token;
    }

private:
    CLifeToken* m_Token = nullptr;
};

// A link to an object of type T (T derives from CLifeTracked): the object
// while it lives, null once it has ended.
template <class T>
class CLifeLink
{
public:
    CLifeLink() = default;
    explicit CLifeLink(T* object) { Set(object); }

    T* Get() const { return m_Life.IsAlive() ? m_Object : nullptr; }
    // Null, or an object that has ended, links to nothing.
    void Set(T* object)
    {
        CLifeToken* const token = object && !object->HasEnded() ? object->GetLifeToken() : nullptr;
        m_Life.Set(token);
        m_Object = token ? object : nullptr;
    }

private:
    T* m_Object = nullptr;
    CLifeTokenLink m_Life;
};

} // namespace zu::misc
