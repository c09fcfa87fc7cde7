import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { ShadowCasterWatch, type ShadowMapSwitches } from './shadowCasterWatch';

interface Fixture {
  scene: THREE.Scene;
  light: THREE.DirectionalLight;
  group: THREE.Group;
  caster: THREE.Mesh<THREE.BufferGeometry, THREE.MeshStandardMaterial[]>;
  bystander: THREE.Mesh;
}

function fixture(): Fixture {
  const scene = new THREE.Scene();
  const light = new THREE.DirectionalLight(0xffffff, 1);
  light.castShadow = true;
  light.position.set(5, 8, 5);
  scene.add(light, light.target);
  const group = new THREE.Group();
  const caster = new THREE.Mesh(new THREE.BoxGeometry(1, 1, 1), [
    new THREE.MeshStandardMaterial(),
    new THREE.MeshStandardMaterial(),
  ]);
  caster.castShadow = true;
  group.add(caster);
  const bystander = new THREE.Mesh(new THREE.PlaneGeometry(1, 1), new THREE.MeshBasicMaterial());
  scene.add(group, bystander);
  return { scene, light, group, caster, bystander };
}

function check(watch: ShadowCasterWatch, f: Fixture): boolean {
  f.scene.updateMatrixWorld();
  return watch.changed(f.scene, [f.light]);
}

describe('ShadowCasterWatch', () => {
  it('draws the map on the first frame and after an invalidation, never for a still scene', () => {
    const f = fixture();
    const watch = new ShadowCasterWatch();
    expect(check(watch, f)).toBe(true);
    expect(check(watch, f)).toBe(false);
    expect(check(watch, f)).toBe(false);
    watch.invalidate();
    expect(check(watch, f)).toBe(true);
    expect(check(watch, f)).toBe(false);
  });

  it.each<[string, (f: Fixture) => void]>([
    ['a caster moves', (f) => (f.caster.position.x += 1e-6)],
    ['a caster turns', (f) => (f.caster.rotation.y = 0.1)],
    ['the parent of a caster moves', (f) => (f.group.position.z = 2)],
    ['a caster is hidden', (f) => (f.caster.visible = false)],
    ['the parent of a caster is hidden', (f) => (f.group.visible = false)],
    ['a caster stops casting', (f) => (f.caster.castShadow = false)],
    ['a non-caster starts casting', (f) => (f.bystander.castShadow = true)],
    ['a caster is removed', (f) => f.caster.removeFromParent()],
    [
      'a caster is added',
      (f) => {
        const mesh = new THREE.Mesh(new THREE.BoxGeometry(), new THREE.MeshBasicMaterial());
        mesh.castShadow = true;
        f.scene.add(mesh);
      },
    ],
    [
      'its vertices are edited in place',
      (f) => (f.caster.geometry.getAttribute('position').needsUpdate = true),
    ],
    ['its geometry is replaced', (f) => (f.caster.geometry = new THREE.BoxGeometry(1, 1, 1))],
    ['its draw range changes', (f) => f.caster.geometry.setDrawRange(0, 6)],
    ['one of its materials is hidden', (f) => (f.caster.material[1].visible = false)],
    ['one of its materials is rebuilt', (f) => (f.caster.material[0].needsUpdate = true)],
    ['one of its materials is replaced', (f) => (f.caster.material[0] = new THREE.MeshStandardMaterial())],
    ['a material turns double-sided', (f) => (f.caster.material[0].side = THREE.DoubleSide)],
    ['the light moves', (f) => f.light.position.set(6, 8, 5)],
    ['the light target moves', (f) => f.light.target.position.set(1, 0, 0)],
    ['the light stops casting', (f) => (f.light.castShadow = false)],
    ['the shadow box grows', (f) => (f.light.shadow.camera.left = -6)],
    ['the shadow map size changes', (f) => f.light.shadow.mapSize.set(1024, 1024)],
  ])('draws the map again once when %s', (_, change) => {
    const f = fixture();
    const watch = new ShadowCasterWatch();
    check(watch, f);
    change(f);
    expect(check(watch, f)).toBe(true);
    expect(check(watch, f)).toBe(false);
  });

  it.each<[string, (f: Fixture) => void]>([
    ['a mesh that casts no shadow moves', (f) => (f.bystander.position.x = 3)],
    ['a caster is given the same pose again', (f) => f.caster.position.set(0, 0, 0)],
    ['a material changes only its colour', (f) => f.caster.material[0].color.setHex(0xff0000)],
  ])('keeps the map when %s', (_, change) => {
    const f = fixture();
    const watch = new ShadowCasterWatch();
    check(watch, f);
    change(f);
    expect(check(watch, f)).toBe(false);
  });

  it('sets the renderer switches: no automatic redraw, a redraw request on change, none while off', () => {
    const f = fixture();
    const watch = new ShadowCasterWatch();
    const map: ShadowMapSwitches = {
      enabled: true,
      autoUpdate: true,
      needsUpdate: false,
      type: THREE.PCFShadowMap,
    };
    f.scene.updateMatrixWorld();
    expect(watch.update(map, f.scene, [f.light])).toBe(true);
    expect(map).toMatchObject({ autoUpdate: false, needsUpdate: true });
    map.needsUpdate = false; // the renderer clears it after drawing
    expect(watch.update(map, f.scene, [f.light])).toBe(false);
    expect(map.needsUpdate).toBe(false);
    map.type = THREE.VSMShadowMap;
    expect(watch.update(map, f.scene, [f.light])).toBe(true);
    map.needsUpdate = false;
    map.enabled = false;
    expect(watch.update(map, f.scene, [f.light])).toBe(false);
    map.enabled = true;
    // Switched back on: whatever happened meanwhile, the map is drawn again.
    expect(watch.update(map, f.scene, [f.light])).toBe(true);
  });
});
