import type * as THREE from 'three';

/** The renderer's shadow map switches the watch drives. */
export interface ShadowMapSwitches {
  enabled: boolean;
  autoUpdate: boolean;
  needsUpdate: boolean;
  type: THREE.ShadowMapType;
}

function materialsOf(object: THREE.Object3D): readonly THREE.Material[] {
  const material = (object as THREE.Mesh).material as THREE.Material | THREE.Material[] | undefined;
  if (!material) return [];
  return Array.isArray(material) ? material : [material];
}

/**
 * Draws the shadow map again only in frames where something that shapes it changed: a caster's
 * transform, geometry, material or visibility, a caster added or removed, or a shadow light. A still
 * scene, or a camera orbiting around it with the lights fixed, reuses the last map, which spares the
 * depth pass over every part in each of those frames.
 *
 * Each frame writes a fingerprint of the casters and lights and compares it with the last one; the
 * walk touches only numbers the renderer keeps anyway, so it costs far less than the pass it saves.
 */
export class ShadowCasterWatch {
  private _last = new Float64Array(0);
  private _lastLength = 0;
  private _next = new Float64Array(1024);
  private _length = 0;
  private _stale = true;

  /** Makes the next check draw the map whatever it finds. */
  invalidate(): void {
    this._stale = true;
  }

  /** Puts the switches for this frame: the map is drawn when the fingerprint moved. */
  update(shadowMap: ShadowMapSwitches, scene: THREE.Object3D, lights: readonly THREE.Light[]): boolean {
    shadowMap.autoUpdate = false;
    if (!shadowMap.enabled) {
      this._stale = true;
      return false;
    }
    const changed = this.changed(scene, lights, shadowMap.type);
    if (changed) shadowMap.needsUpdate = true;
    return changed;
  }

  /** True when the casters or lights differ from the last call (always true after `invalidate`). */
  changed(scene: THREE.Object3D, lights: readonly THREE.Light[], mapType = 0): boolean {
    this._length = 0;
    this.push(mapType);
    for (const light of lights) this.writeLight(light);
    this.writeCasters(scene);
    const length = this._length;
    let same = !this._stale && length === this._lastLength;
    for (let i = 0; same && i < length; i++) same = this._next[i] === this._last[i];
    this._stale = false;
    if (same) return false;
    if (this._last.length < length) this._last = new Float64Array(this._next.length);
    this._last.set(this._next.subarray(0, length));
    this._lastLength = length;
    return true;
  }

  private push(value: number): void {
    if (this._length === this._next.length) {
      const grown = new Float64Array(this._next.length * 2);
      grown.set(this._next);
      this._next = grown;
    }
    this._next[this._length++] = value;
  }

  private pushMatrix(matrix: THREE.Matrix4): void {
    for (let i = 0; i < 16; i++) this.push(matrix.elements[i]);
  }

  private writeLight(light: THREE.Light): void {
    this.push(light.id);
    this.push(light.castShadow && light.visible ? 1 : 0);
    this.pushMatrix(light.matrixWorld);
    const directional = light as THREE.DirectionalLight;
    if (directional.target) this.pushMatrix(directional.target.matrixWorld);
    const shadow = (light as THREE.DirectionalLight).shadow as THREE.LightShadow | undefined;
    if (!shadow) return;
    this.push(shadow.mapSize.x);
    this.push(shadow.mapSize.y);
    const camera = shadow.camera as THREE.OrthographicCamera & THREE.PerspectiveCamera;
    for (const value of [camera.left, camera.right, camera.top, camera.bottom, camera.near, camera.far])
      this.push(value ?? 0);
    this.push(camera.fov ?? 0);
  }

  private writeCasters(object: THREE.Object3D): void {
    if (!object.visible) return;
    const drawn = object as THREE.Mesh & THREE.InstancedMesh;
    if (
      object.castShadow &&
      (drawn.isMesh || (object as THREE.Line).isLine || (object as THREE.Points).isPoints)
    )
      this.writeCaster(drawn);
    for (const child of object.children) this.writeCasters(child);
  }

  private writeCaster(object: THREE.Mesh & THREE.InstancedMesh): void {
    this.push(object.id);
    this.pushMatrix(object.matrixWorld);
    const geometry = object.geometry;
    this.push(geometry.id);
    const position = geometry.getAttribute('position') as
      THREE.BufferAttribute | THREE.InterleavedBufferAttribute | undefined;
    this.push(
      position
        ? ((position as THREE.BufferAttribute).version ??
            (position as THREE.InterleavedBufferAttribute).data.version)
        : -1,
    );
    this.push(geometry.index?.version ?? -1);
    this.push(geometry.drawRange.start);
    this.push(geometry.drawRange.count);
    this.push(geometry.groups.length);
    if (object.isInstancedMesh) {
      this.push(object.count);
      this.push(object.instanceMatrix.version);
    }
    const materials = materialsOf(object);
    this.push(materials.length);
    for (const material of materials) {
      this.push(material.id);
      // `version` moves with `needsUpdate`; the rest change the depth pass without it.
      this.push(material.version);
      this.push(material.visible ? 1 : 0);
      this.push(material.side);
      this.push(material.shadowSide ?? -1);
      this.push(material.alphaTest);
      const mapped = material as THREE.MeshStandardMaterial;
      if (material.alphaTest > 0) this.push(mapped.map?.version ?? -1);
      if (mapped.displacementMap) {
        this.push(mapped.displacementScale);
        this.push(mapped.displacementBias);
      }
      if (material.clipShadows)
        for (const plane of material.clippingPlanes ?? []) {
          this.push(plane.normal.x);
          this.push(plane.normal.y);
          this.push(plane.normal.z);
          this.push(plane.constant);
        }
    }
  }
}
