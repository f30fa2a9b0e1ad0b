#pragma once

#include <map>

// Two maps kept in step: Forward (T1 -> T2) and Reverse (T2 -> T1).
template <class T1, class T2> class DataMap
{
public:
  template <class K, class V> class Indexer
  {
  public:
    // Reads or writes one side only; reading a missing key inserts a default value, as
    // std::map does.
    V& operator[](const K& key) { return _map[key]; }
    bool Contains(const K& key) const { return _map.find(key) != _map.end(); }
    size_t Count() const { return _map.size(); }

  private:
    friend class DataMap;
    std::map<K, V> _map;
  };

  Indexer<T1, T2> Forward;
  Indexer<T2, T1> Reverse;

  // Adds t1 -> t2 and t2 -> t1. A key already present on either side is the caller's mistake:
  // nothing is added and the answer is false.
  bool Add(const T1& t1, const T2& t2)
  {
    if (Forward.Contains(t1) || Reverse.Contains(t2))
      return false;
    Forward._map.emplace(t1, t2);
    Reverse._map.emplace(t2, t1);
    return true;
  }
};
